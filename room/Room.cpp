/*
 * Checks a classroom folder and works out the paths and PC names found in it. open() settles the
 * root, the data folder and the archive mark once, and the other methods build on these. Names and
 * entries are looked up on disk at each call, so two calls can differ while a lesson runs.
 */
#include "room/Room.h"

#include "platform/AppError.h"
#include "platform/DataFolder.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString ScenariosFolderName = u"scenarios"_s;

}

Room Room::open(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        throw AppError(u"フォルダー \"%1\" が見つかりません"_s.arg(info.absoluteFilePath()));
    Room room;
    room.m_root = info.absoluteFilePath();
    room.m_dataDir = DataFolder::dataDirOf(room.m_root);
    if (!QFileInfo(room.m_dataDir).isDir())
        throw AppError(u"フォルダー \"%1\" は教室のフォルダーではありません: data フォルダーがありません"_s.arg(room.m_root));
    // Looked at only here: a mark added later is not noticed by this Room.
    room.m_isArchive = QFileInfo::exists(room.m_root + u'/' + archiveMarkName());
    return room;
}

QStringList Room::computerNames() const
{
    QStringList names;
    for (const DataFolder::PerPcFolder folder : {DataFolder::PerPcFolder::ActivityLog, DataFolder::PerPcFolder::Mailbox}) {
        for (const QString &name : computerNamesIn(folder)) {
            // A PC usually has an entry in both folders but is named once.
            if (!names.contains(name))
                names.append(name);
        }
    }
    names.sort();
    return names;
}

QStringList Room::computerNamesIn(DataFolder::PerPcFolder folder) const
{
    QStringList names;
    // QDir::System brings in links that lead nowhere and named pipes, which the listing would
    // otherwise leave out.
    const QStringList files = QDir(m_dataDir + DataFolder::folderName(folder))
                                  .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &file : files) {
        const std::optional<QString> name = DataFolder::pcNameOfPerPcFile(file);
        if (name && !name->isEmpty() && !names.contains(*name))
            names.append(*name);
    }
    return names;
}

bool Room::holds(const QString &relativePath) const
{
    const QFileInfo entry(m_dataDir + relativePath);
    // exists() follows a link and is false when its target is missing, hence the second test.
    return entry.exists() || entry.isSymLink();
}

QString Room::boardFile() const
{
    return m_dataDir + DataFolder::boardFile();
}

QString Room::scenariosFolder() const
{
    return m_root + u'/' + ScenariosFolderName;
}

QString Room::scenarioFile(const QString &name) const
{
    return scenariosFolder() + u'/' + name + u"/scenario.txt"_s;
}

QString Room::sentRecordRelativePath()
{
    return ScenariosFolderName + u"/sent.txt"_s;
}

QString Room::sentRecordFile() const
{
    return m_root + u'/' + sentRecordRelativePath();
}

QString Room::archiveMarkName()
{
    return u"lesson-archive.txt"_s;
}
