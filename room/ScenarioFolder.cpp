/*
 * Finds scenarios on disk and reads them: paths are built from the room's root, names lists the
 * folders that hold a scenario file, and load hands one file's bytes to readScenario. missingPages
 * is a step of its own, since load does not look for the pages a scenario names.
 */
#include "room/ScenarioFolder.h"

#include "platform/AppError.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace ScenarioFolder {

namespace {

const QString FolderName = u"scenarios"_s;
const QString FileName = u"scenario.txt"_s;

}

QString folder(const Room &room)
{
    return room.root() + u'/' + FolderName;
}

QString scenarioFile(const Room &room, const QString &name)
{
    return folder(room) + u'/' + name + u'/' + FileName;
}

QString sentRecordRelativePath()
{
    return FolderName + u"/sent.txt"_s;
}

QString sentRecordFile(const Room &room)
{
    return room.root() + u'/' + sentRecordRelativePath();
}

QStringList names(const Room &room)
{
    QStringList names;
    for (const QString &entry : QDir(folder(room)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (QFileInfo(scenarioFile(room, entry)).isFile())
            names.append(entry);
    }
    return names;
}

Scenario load(const Room &room, const QString &name)
{
    const QString file = scenarioFile(room, name);
    // A name with a separator, such as "a/b", or the name ".." is refused before the disk is
    // looked at.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u".."_s)
        throw AppError(u"シナリオ \"%1\" は %2 の中のフォルダーの名前で選んでください"_s.arg(name, folder(room)));
    if (!QFileInfo(file).isFile())
        throw AppError(u"シナリオ \"%1\" がありません: %2 がありません"_s.arg(name, file));
    return readScenario(TextFile::readLines(file).join('\n'), name, file);
}

QStringList missingPages(const Room &room, const Scenario &scenario)
{
    QStringList pages = scenario.pages + scenario.clickPages;
    if (!scenario.dataPage.isEmpty())
        pages.append(scenario.dataPage);
    // The link's page is in pages and, when no click page was given, may be in clickPages too; it
    // is to be reported once.
    pages.removeDuplicates();
    QStringList missing;
    for (const QString &page : pages) {
        if (!QFileInfo(room.dataDir() + page).isFile())
            missing.append(u"シナリオ \"%1\" のページ \"%2\" が data フォルダーにありません"_s.arg(
                scenarioFile(room, scenario.name), page));
    }
    return missing;
}

}
