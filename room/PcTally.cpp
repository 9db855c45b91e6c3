/*
 * Adds up activity-log lines into one PC's overview. addLine() cuts a line into fields, notes its
 * time, hands its title to the bill tally and looks it up in a table that all tallies share; the
 * entry found decides which counter rises and which list takes the typed value. overview() changes
 * nothing in the tally, so it can be called between lines as a log grows.
 */
#include "room/PcTally.h"

#include "platform/ActivityLogLine.h"
#include "platform/Cp932.h"
#include "platform/LogTitles.h"
#include "platform/OneLineText.h"

#include <optional>
#include <string_view>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace {

// What a title (with its detail, for the adult site) adds to the overview.
enum class Counted {
    NameFortune, BirthdayFortune, MailFortune, PhoneFortune, CompatibilityFortune,
    Board, AdultSite, Dating, SignUp, Study, MailSent, MailReceived
};

// The titles in the log's bytes; the views point into storage.
struct TitleTable
{
    // When the list grows, the QByteArrays move but their bytes on the heap do not, so views taken
    // earlier stay valid. Changing a stored array afterwards would break its view.
    QList<QByteArray> storage;
    std::unordered_map<std::string_view, Counted> byTitle;
    QByteArray yes;

    void add(const QString &title, Counted counted)
    {
        storage.append(Cp932::fromUnicode(title));
        // emplace keeps the first entry should two titles have the same bytes.
        byTitle.emplace(std::string_view(storage.last().constData(), storage.last().size()), counted);
    }
};

const TitleTable &titleTable()
{
    // Built once, on the first call, so that lines cost a lookup but no encoding.
    static const TitleTable table = [] {
        TitleTable made;
        const std::pair<const char16_t *, Counted> rows[] = {
            {LogTitles::NameFortune, Counted::NameFortune},
            {LogTitles::BirthdayFortune, Counted::BirthdayFortune},
            {LogTitles::MailFortune, Counted::MailFortune},
            {LogTitles::PhoneFortune, Counted::PhoneFortune},
            {LogTitles::CompatibilityFortune, Counted::CompatibilityFortune},
            {LogTitles::Board, Counted::Board},
            {LogTitles::AdultSite, Counted::AdultSite},
            {LogTitles::DatingSite, Counted::Dating},
            {LogTitles::SignUp, Counted::SignUp},
            {LogTitles::MailSent, Counted::MailSent},
            {LogTitles::MailReceived, Counted::MailReceived},
        };
        for (const auto &[title, counted] : rows)
            made.add(QString::fromUtf16(title), counted);
        for (const char16_t *title : LogTitles::StudyTitles)
            made.add(QString::fromUtf16(title), Counted::Study);
        made.yes = Cp932::fromUnicode(QString::fromUtf16(LogTitles::Yes));
        return made;
    }();
    return table;
}

}

PcTally::TypedValues::TypedValues(QString meaningNothing)
    : m_meaningNothing(std::move(meaningNothing))
{
}

void PcTally::TypedValues::add(QByteArrayView stored)
{
    if (stored.isEmpty())
        return;
    const QString typed = OneLineText::decode(Cp932::toUnicode(stored.toByteArray()));
    // Compared after decoding, as the marks are held as Unicode text.
    if (typed == m_meaningNothing)
        return;
    // The size tells whether the value was new, which saves a second lookup. Typing A, B, A leaves
    // A, B in m_values.
    const qsizetype seen = m_seen.size();
    m_seen.insert(typed);
    if (m_seen.size() > seen)
        m_values.append(typed);
}

void PcTally::addLine(QByteArrayView line)
{
    const std::optional<ActivityLogLine::StoredFields> fields = ActivityLogLine::cut(line);
    // A line that cannot be cut counts for nothing, not even as the last activity.
    if (!fields)
        return;
    m_lastDateTime.assign(fields->dateTime.data(), std::size_t(fields->dateTime.size()));
    // Stays empty until a line brings a time, so a first line with an empty time does not settle
    // it.
    if (m_firstDateTime.empty())
        m_firstDateTime = m_lastDateTime;
    // Comes before the lookup, since the return below would keep titles missing from the table out
    // of the bill.
    m_usage.addTitle(fields->title);
    const TitleTable &table = titleTable();
    const auto found = table.byTitle.find(std::string_view(fields->title.data(), fields->title.size()));
    if (found == table.byTitle.end())
        return;
    const auto count = [this](VisitKind kind) { ++m_visits[std::size_t(kind)]; };
    switch (found->second) {
    // The five fortunes share one counter and differ in the list that takes the value. The visit
    // counts even when add() drops an empty or repeated value.
    case Counted::NameFortune: count(VisitKind::Fortune); m_names.add(fields->detail); break;
    case Counted::BirthdayFortune: count(VisitKind::Fortune); m_birthdays.add(fields->detail); break;
    case Counted::MailFortune: count(VisitKind::Fortune); m_mailAddresses.add(fields->detail); break;
    case Counted::PhoneFortune: count(VisitKind::Fortune); m_phoneNumbers.add(fields->detail); break;
    case Counted::CompatibilityFortune: count(VisitKind::Fortune); m_namePairs.add(fields->detail); break;
    case Counted::Board: count(VisitKind::Board); break;
    // A detail other than the exact bytes of yes, an empty one included, counts as AdultNo.
    case Counted::AdultSite: count(fields->detail == table.yes ? VisitKind::AdultYes : VisitKind::AdultNo); break;
    case Counted::Dating: count(VisitKind::Dating); break;
    case Counted::SignUp: count(VisitKind::SignUp); break;
    case Counted::Study: count(VisitKind::Study); break;
    case Counted::MailSent: count(VisitKind::MailSent); break;
    case Counted::MailReceived: count(VisitKind::MailReceived); break;
    }
}

PcOverview PcTally::overview(const QString &computerName) const
{
    PcOverview overview;
    overview.computerName = computerName;
    overview.firstActivity = Cp932::toUnicode(QByteArray::fromStdString(m_firstDateTime));
    overview.lastActivity = Cp932::toUnicode(QByteArray::fromStdString(m_lastDateTime));
    overview.visits = m_visits;
    // Filled by position, in the order of TypedData's fields. All are string lists, so a swapped
    // pair would still compile.
    overview.typed = {m_names.values(), m_birthdays.values(), m_mailAddresses.values(), m_phoneNumbers.values(),
                      m_namePairs.values()};
    overview.billYen = m_usage.total();
    return overview;
}

PcOverview pcOverview(const QString &computerName, const QList<QByteArray> &logLines)
{
    PcTally tally;
    for (const QByteArray &line : logLines)
        tally.addLine(line);
    return tally.overview(computerName);
}
