/*
 * Reports possible changes through two timers: a repeating one that runs while a folder is
 * watched, and a short one that file notifications start. The signal does not say what changed or
 * that anything did, so a receiver has to read the files again.
 */
#include "desk/LiveRoom.h"

#include "platform/DataFolder.h"

#include <QDir>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {

constexpr int RereadMilliseconds = 3000;
constexpr int SettleMilliseconds = 200;

}

LiveRoom::LiveRoom(QObject *parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher(this))
    , m_rereadTimer(new QTimer(this))
    , m_settleTimer(new QTimer(this))
{
    m_rereadTimer->setInterval(RereadMilliseconds);
    m_settleTimer->setInterval(SettleMilliseconds);
    m_settleTimer->setSingleShot(true);
    connect(m_rereadTimer, &QTimer::timeout, this, &LiveRoom::mayHaveChanged);
    // Each notification restarts this timer, so the signal comes 200 ms after the last one of a
    // burst.
    connect(m_settleTimer, &QTimer::timeout, this, &LiveRoom::mayHaveChanged);
    // A folder's change may be a new PC's file, which is watched from then on.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        watchFiles();
        m_settleTimer->start();
    });
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { m_settleTimer->start(); });
}

void LiveRoom::watch(const QString &dataDir)
{
    // QFileSystemWatcher warns when given an empty list, hence the checks here and in watchFiles.
    if (!m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    m_dataDir = dataDir;
    if (m_dataDir.isEmpty()) {
        m_rereadTimer->stop();
        return;
    }
    for (const QString &folder : DataFolder::writtenFolders()) {
        // A folder that does not exist cannot be watched; the regular timer still prompts a look
        // at the room.
        if (QDir(m_dataDir + folder).exists())
            m_watcher->addPath(m_dataDir + folder);
    }
    watchFiles();
    m_rereadTimer->start();
}

void LiveRoom::watchFiles()
{
    QStringList files;
    for (const QString &folder : DataFolder::writtenFolders()) {
        const QDir dir(m_dataDir + folder);
        for (const QString &name : dir.entryList(QDir::Files))
            files.append(dir.filePath(name));
    }
    const QStringList watched = m_watcher->files();
    // Only files not yet watched are added. The watcher drops a file that is removed or renamed,
    // so one created again under the same name is picked up here.
    files.removeIf([&watched](const QString &file) { return watched.contains(file); });
    if (!files.isEmpty())
        m_watcher->addPaths(files);
}
