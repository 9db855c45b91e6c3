#pragma once

#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;

// Tells when a room's files may have changed while a lesson runs: file-system
// notifications, and a look every few seconds because a network share may
// send none. A burst of notifications comes out as one signal.
class LiveRoom : public QObject
{
    Q_OBJECT

public:
    explicit LiveRoom(QObject *parent = nullptr);

    // Watches the room's data folder (with its closing separator); an empty
    // one watches nothing.
    void watch(const QString &dataDir);

signals:
    void mayHaveChanged();

private:
    void watchFiles();

    QString m_dataDir;
    QFileSystemWatcher *m_watcher;
    QTimer *m_rereadTimer;
    QTimer *m_settleTimer;
};
