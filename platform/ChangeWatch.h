#pragma once

#include <QObject>
#include <QStringList>

class QFileSystemWatcher;
class QTimer;

// Files and folders watched where the file system reports their changes (a
// local folder, most shares seen from their server); a share that reports
// nothing leaves the watch silent, and whoever uses it polls besides. A burst
// of reports, such as a whole room's broadcast, comes as one changed().
class ChangeWatch : public QObject
{
    Q_OBJECT

public:
    // How long reports are gathered after the first one before changed().
    static constexpr int GatherMs = 50;

    explicit ChangeWatch(QObject *parent = nullptr);

    // The paths to watch from now on. One that is missing, or that the
    // system refuses to watch, is taken up by a later rearm().
    void watch(const QStringList &paths);

    // Takes up again every path not watched now: a file that was replaced or
    // removed, a folder that went and came back, a path the system refused.
    // Each report does so by itself; a poll calls it for what went silently.
    void rearm();

    // Every path is watched: the file system will report its changes.
    bool watchesAll() const;

signals:
    // Something watched changed, or went.
    void changed();

private:
    QStringList watched() const;
    void report();

    QFileSystemWatcher *m_watcher;
    QTimer *m_gathering;
    QStringList m_paths;
};
