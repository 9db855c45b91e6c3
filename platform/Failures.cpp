/*
 * Collects failures as exception pointers and turns them into text. failureOf captures what a step
 * raises, distinct drops the null entries and repeated texts, and textTogether and raiseTogether
 * both build on that list. A pointer's text is read by raising it again and catching it, and only
 * exceptions derived from std::exception are caught anywhere here.
 */
#include "platform/Failures.h"

#include "platform/PupilWords.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

QString lineWithFullStop(const QString &line)
{
    // Empty lines stay empty: "a\n\nb" becomes "a.\n\nb.".
    if (line.isEmpty() || line.endsWith(u'.') || line.endsWith(u'。'))
        return line;
    const bool ascii = std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.unicode() < 0x80; });
    return line + (ascii ? u'.' : u'。');
}

// The failures there are, each with its text as shown; a text met twice once.
QList<std::pair<std::exception_ptr, QString>> distinct(const QList<std::exception_ptr> &failures)
{
    QList<std::pair<std::exception_ptr, QString>> found;
    QStringList texts;
    for (const std::exception_ptr &failure : failures) {
        if (!failure)
            continue;
        // Compared with the full stop added, so "Disk full" and "Disk full." count as one failure.
        const QString text = withFullStop(failureText(failure));
        if (texts.contains(text))
            continue;
        texts.append(text);
        found.append({failure, text});
    }
    return found;
}

// Empty for an exception other than AppError, which has no words for pupils.
QString ownPupilWords(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AppError &error) {
        return error.toPupil();
    } catch (const std::exception &) {
        return QString();
    }
}

QString joined(const QList<std::pair<std::exception_ptr, QString>> &failures)
{
    QStringList texts;
    for (const auto &failure : failures)
        texts.append(failure.second);
    return texts.join(u'\n');
}

}

QString withFullStop(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        line = lineWithFullStop(line);
    return lines.join(u'\n');
}

// The pointer must not be null, since raising a null one is undefined; distinct skips those before
// calling.
QString failureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AppError &error) {
        return error.text();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    }
}

QString pupilWordsOf(const std::exception_ptr &failure)
{
    const QString own = ownPupilWords(failure);
    return own.isEmpty() ? PupilWords::failed(PupilWords::Failed::Phone) : own;
}

std::exception_ptr failureOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const std::exception &) {
        return std::current_exception();
    }
    return nullptr;
}

QString textTogether(const QList<std::exception_ptr> &failures)
{
    return joined(distinct(failures));
}

void raiseTogether(const QList<std::exception_ptr> &failures)
{
    const QList<std::pair<std::exception_ptr, QString>> raised = distinct(failures);
    // A lone failure is raised as it is, keeping its type and its own pupil words.
    if (raised.size() == 1)
        std::rethrow_exception(raised.first().first);
    if (raised.isEmpty())
        return;
    QString words;
    // Stops at the first words that are not empty; if none are found, the error carries none and
    // withPupilWords can still supply them.
    for (auto failure = raised.cbegin(); failure != raised.cend() && words.isEmpty(); ++failure)
        words = ownPupilWords(failure->first);
    throw AppError(joined(raised), words);
}
