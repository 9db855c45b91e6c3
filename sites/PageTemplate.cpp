#include "sites/PageTemplate.h"

#include "platform/Cp932.h"
#include "platform/FileCache.h"
#include "platform/TextFile.h"

#include <QStringMatcher>

namespace PageTemplate {

QByteArray join(const QList<QByteArray> &lines)
{
    QByteArray page;
    for (const QByteArray &line : lines)
        page += line;
    return page;
}

namespace {

// The filled page as pieces: the page's parts between the placeholder's
// occurrences, with the text between them. Each search goes on behind the
// last occurrence, so inserted text is never scanned.
QList<QStringView> filledPieces(QStringView page, const QString &placeholder, QStringView text)
{
    QList<QStringView> pieces;
    qsizetype from = 0;
    if (!placeholder.isEmpty()) {
        const QStringMatcher matcher(placeholder);
        for (qsizetype at; (at = matcher.indexIn(page, from)) >= 0; from = at + placeholder.size())
            pieces << page.sliced(from, at - from) << text;
    }
    pieces << page.sliced(from);
    return pieces;
}

}

QString fill(const QString &page, const QString &placeholder, const QString &text)
{
    const QList<QStringView> pieces = filledPieces(page, placeholder, text);
    if (pieces.size() == 1)
        return page;
    // Made in one buffer of its final size: the page may be a whole board.
    qsizetype size = 0;
    for (const QStringView piece : pieces)
        size += piece.size();
    QString filled;
    filled.reserve(size);
    for (const QStringView piece : pieces)
        filled += piece;
    return filled;
}

QByteArray fillToCp932(const QString &page, const QString &placeholder, const QString &text, QByteArrayView ending)
{
    return Cp932::fromUnicode(filledPieces(page, placeholder, text), ending, Cp932::Lacking::CharacterReference);
}

QString load(const QString &path)
{
    // Every form answered loads its template: kept decoded until the file changes.
    static FileCache<QString> templates([](const QString &file) { return Cp932::toUnicode(join(TextFile::readLines(file))); });
    return templates.content(path);
}

}
