/*
 * Lists, loads and checks the scenarios of a room. names offers the folders that hold a scenario
 * file and load reads one of them by that name. load does not call missingPages, so a scenario
 * whose pages are gone still loads and the caller decides when to check.
 */
#include "lesson/ScenarioFolder.h"

#include "platform/AppError.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace ScenarioFolder {

QStringList names(const Room &room)
{
    QStringList names;
    for (const QString &entry : QDir(room.scenariosFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (QFileInfo(room.scenarioFile(entry)).isFile())
            names.append(entry);
    }
    return names;
}

Scenario load(const Room &room, const QString &name)
{
    const QString file = room.scenarioFile(name);
    // The name becomes part of a path, so it has to be a single folder name.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u".."_s)
        throw AppError(u"シナリオ \"%1\" は %2 の中のフォルダーの名前で選んでください"_s.arg(name, room.scenariosFolder()));
    if (!QFileInfo(file).isFile())
        throw AppError(u"シナリオ \"%1\" がありません: %2 がありません"_s.arg(name, file));
    return readScenario(TextFile::readLines(file).join('\n'), name, file);
}

QStringList missingPages(const Room &room, const Scenario &scenario)
{
    QStringList pages = scenario.pages + scenario.clickPages;
    if (!scenario.dataPage.isEmpty())
        pages.append(scenario.dataPage);
    // The link's page is often a click page too; each missing page is reported once.
    pages.removeDuplicates();
    QStringList missing;
    for (const QString &page : pages) {
        // Joined without a separator, so dataDir has to end with one.
        if (!QFileInfo(room.dataDir() + page).isFile())
            missing.append(u"シナリオ \"%1\" のページ \"%2\" が data フォルダーにありません"_s.arg(
                room.scenarioFile(scenario.name), page));
    }
    return missing;
}

}
