/*
 * Recognises lesson pages by their address, and writes and reads back the log text of a record
 * page. An address is first cut to a path that starts with the lesson folder, and the record
 * functions work on paths of that form. recordDetail and readRecordDetail share the text constants
 * below, so changing one leaves details logged earlier with lengths unreadable.
 */
#include "sites/LessonPages.h"

#include "platform/DataFolder.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace LessonPages {

namespace {

constexpr QStringView RecordSuffix = u"_record.html";
constexpr QStringView LengthsOpening = u"（入力 ";
constexpr QStringView LengthsClosing = u"）";
constexpr QStringView LengthSeparator = u"・";
constexpr QStringView LengthUnit = u"文字";

QString withoutQuery(const QString &url)
{
    const auto end = std::find_if(url.cbegin(), url.cend(), [](QChar c) { return c == u'?' || c == u'#'; });
    return url.first(end - url.cbegin());
}

}

QString folderName()
{
    return DataFolder::lessonFolder();
}

std::optional<QString> lessonPageOf(const QString &url)
{
    // The query goes first, so that a "/data/lesson/" inside it is not taken for the page's
    // folder.
    const QString path = withoutQuery(url);
    const QString lessonFolder = u"/data/"_s + folderName() + u'/';
    const qsizetype at = path.lastIndexOf(lessonFolder);
    if (at < 0)
        return std::nullopt;
    // Only "/data/" is skipped, so the folder name stays: "/data/lesson/a.html" gives
    // "lesson/a.html".
    const QString page = path.sliced(at + qsizetype(u"/data/"_s.size()));
    if (page.endsWith(u'/') || isGeneratedPage(page.sliced(page.lastIndexOf(u'/') + 1)))
        return std::nullopt;
    return page;
}

bool isRecordPage(const QString &lessonPage)
{
    return lessonPage.startsWith(folderName() + u'/') && lessonPage.size() > RecordSuffix.size()
           && lessonPage.endsWith(RecordSuffix, Qt::CaseInsensitive);
}

QString generatedPage(const QString &recordPage, const QString &computerName)
{
    return recordPage.first(recordPage.lastIndexOf(u'/') + 1) + DataFolder::generatedPageName(folderName(), computerName);
}

bool isGeneratedPage(const QString &fileName)
{
    return QDir::match(generatedPageFilter(), fileName);
}

QString generatedPageFilter()
{
    return DataFolder::generatedPageFilter(folderName());
}

QString recordDetail(const Record &record)
{
    if (record.fieldLengths.isEmpty())
        return record.page;
    QStringList lengths;
    for (const int length : record.fieldLengths)
        lengths.append(QString::number(length) + LengthUnit.toString());
    return record.page + LengthsOpening.toString() + lengths.join(LengthSeparator) + LengthsClosing.toString();
}

std::optional<Record> readRecordDetail(const QString &detail)
{
    // The last opening is the list's, even when the page's own name holds the same text.
    const qsizetype opening = detail.lastIndexOf(LengthsOpening);
    if (opening < 0 || !detail.endsWith(LengthsClosing))
        return isRecordPage(detail) ? std::optional<Record>(Record{detail, {}}) : std::nullopt;
    Record record{detail.first(opening), {}};
    if (!isRecordPage(record.page))
        return std::nullopt;
    const qsizetype listStart = opening + LengthsOpening.size();
    const QStringView list = QStringView(detail).sliced(listStart, detail.size() - LengthsClosing.size() - listStart);
    // An empty list splits into one empty item, which fails below; recordDetail writes no empty
    // list.
    for (const QStringView length : list.split(LengthSeparator)) {
        bool isNumber = false;
        // An item without its unit leaves isNumber false, and one such item rejects the whole
        // detail: "8文字・10文字" gives 8 and 10, "8・10文字" gives none.
        const int value = length.endsWith(LengthUnit) ? length.chopped(LengthUnit.size()).toInt(&isNumber) : 0;
        if (!isNumber || value < 0)
            return std::nullopt;
        record.fieldLengths.append(value);
    }
    return record;
}

}
