#include "desk/TextColumns.h"

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

qreal total(const QList<qreal> &values)
{
    return std::accumulate(values.begin(), values.end(), qreal(0));
}

// The longest start of word that fits in width; one character at least, so
// that the cutting ends.
qsizetype fittingLength(const QString &word, qreal width, const TextColumns::WidthOf &widthOf)
{
    qsizetype length = 1;
    while (length < word.size() && widthOf(word.first(length + 1)) <= width)
        ++length;
    // A surrogate pair stays whole.
    if (length < word.size() && word.at(length - 1).isHighSurrogate())
        ++length;
    return length;
}

}

namespace TextColumns {

QStringList words(const QString &text)
{
    QStringList found;
    QString word;
    const auto endWord = [&] {
        if (word.isEmpty())
            return;
        if (word == u"/"_s && !found.isEmpty())
            found.last() += u" /"_s;
        else
            found.append(word);
        word.clear();
    };
    for (const QChar character : text) {
        if (character.isSpace())
            endWord();
        else
            word += character;
    }
    endWord();
    return found;
}

Need needOf(const QStringList &texts, const WidthOf &widthOf, qreal padding)
{
    Need need;
    for (const QString &text : texts) {
        for (const QString &line : text.split(u'\n')) {
            need.widest = std::max(need.widest, widthOf(line));
            for (const QString &word : words(line))
                need.narrowest = std::max(need.narrowest, widthOf(word));
        }
    }
    need.narrowest += 2 * padding;
    need.widest = std::max(need.widest + 2 * padding, need.narrowest);
    return need;
}

std::optional<QList<qreal>> widths(const QList<Need> &needs, qreal available)
{
    QList<qreal> narrowest;
    QList<qreal> widest;
    for (const Need &need : needs) {
        narrowest.append(need.narrowest);
        widest.append(need.widest);
    }
    const qreal allWidest = total(widest);
    QList<qreal> result;
    if (allWidest <= available) {
        for (const qreal width : widest)
            result.append(allWidest > 0 ? width * available / allWidest : available / needs.size());
        return result;
    }
    const qreal allNarrowest = total(narrowest);
    if (allNarrowest > available)
        return std::nullopt;
    // The room left over the words is shared as evenly as the columns want
    // it: a column that wants less than its share, such as a time, gets all
    // it wants and shows on one line; the rest share what remains.
    QList<qsizetype> byWant;
    for (qsizetype column = 0; column < needs.size(); ++column) {
        byWant.append(column);
        result.append(narrowest.at(column));
    }
    const auto want = [&](qsizetype column) { return widest.at(column) - narrowest.at(column); };
    std::stable_sort(byWant.begin(), byWant.end(), [&](qsizetype a, qsizetype b) { return want(a) < want(b); });
    qreal left = available - allNarrowest;
    for (qsizetype done = 0; done < byWant.size(); ++done) {
        const qsizetype column = byWant.at(done);
        const qreal given = std::min(want(column), left / qreal(byWant.size() - done));
        result[column] += given;
        left -= given;
    }
    return result;
}

QStringList wrapped(const QString &text, qreal width, const WidthOf &widthOf)
{
    QStringList lines;
    for (const QString &paragraph : text.split(u'\n')) {
        const qsizetype linesBefore = lines.size();
        QString line;
        for (QString word : words(paragraph)) {
            const QString longer = line.isEmpty() ? word : line + u' ' + word;
            if (widthOf(longer) <= width) {
                line = longer;
                continue;
            }
            if (!line.isEmpty())
                lines.append(line);
            while (widthOf(word) > width) {
                const qsizetype length = fittingLength(word, width, widthOf);
                lines.append(word.first(length));
                word.remove(0, length);
            }
            line = word;
        }
        // An empty paragraph keeps its line; a word cut to its end leaves none.
        if (!line.isEmpty() || lines.size() == linesBefore)
            lines.append(line);
    }
    return lines;
}

}
