#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// A probe of the event loop of the thread that makes it: a timer asks to
// tick every few milliseconds, and the longest time between two turns of the
// loop that ran it is the longest pause a window on that thread could not
// draw or answer in. It measures; the test decides what is too long.
class EventLoopLag : public QObject
{
public:
    static constexpr int IntervalMs = 5;

    EventLoopLag()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(IntervalMs);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            note();
            ++m_ticks;
        });
        m_clock.start();
        m_timer.start();
    }

    // The longest pause so far, the one going on now included, in milliseconds.
    qint64 longestPauseMs()
    {
        note();
        return m_longestMs;
    }

    int ticks() const { return m_ticks; }

private:
    void note()
    {
        const qint64 now = m_clock.elapsed();
        m_longestMs = std::max(m_longestMs, now - m_lastMs);
        m_lastMs = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastMs = 0;
    qint64 m_longestMs = 0;
    int m_ticks = 0;
};
