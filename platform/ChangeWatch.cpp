#include "platform/ChangeWatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

ChangeWatch::ChangeWatch(QObject *parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher(this))
    , m_gathering(new QTimer(this))
{
    m_gathering->setObjectName(u"changeGathering"_s);
    m_gathering->setSingleShot(true);
    m_gathering->setInterval(GatherMs);
    connect(m_gathering, &QTimer::timeout, this, &ChangeWatch::changed);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &ChangeWatch::report);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &ChangeWatch::report);
}

void ChangeWatch::watch(const QStringList &paths)
{
    m_paths = paths;
    const QStringList old = watched();
    if (!old.isEmpty())
        m_watcher->removePaths(old);
    rearm();
}

void ChangeWatch::rearm()
{
    const QStringList now = watched();
    QStringList missing;
    for (const QString &path : std::as_const(m_paths)) {
        if (!now.contains(path) && QFileInfo::exists(path))
            missing.append(path);
    }
    // What the system refuses stays missing, to be tried at the next rearm.
    if (!missing.isEmpty())
        m_watcher->addPaths(missing);
}

bool ChangeWatch::watchesAll() const
{
    const QStringList now = watched();
    return std::all_of(m_paths.cbegin(), m_paths.cend(), [&now](const QString &path) { return now.contains(path); });
}

QStringList ChangeWatch::watched() const
{
    return m_watcher->files() + m_watcher->directories();
}

void ChangeWatch::report()
{
    // A replaced file or a folder gone and back reports once and then no
    // more: it is watched again at once where it stands.
    rearm();
    if (!m_gathering->isActive())
        m_gathering->start();
}
