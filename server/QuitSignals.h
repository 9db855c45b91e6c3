#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM (systemd, the desk's stop key) and SIGINT (Ctrl+C) told through
// the event loop, so that the server ends as it does by itself: its status
// file then says that no seat is connected any more.
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    // Made before any thread starts: the signals are blocked for the whole
    // process and read from a descriptor. AppError when that is refused.
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

signals:
    void quitAsked();

private:
    void takeSignal();

    int m_descriptor;
    QSocketNotifier *m_notifier;
};
