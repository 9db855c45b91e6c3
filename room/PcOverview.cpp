#include "room/PcOverview.h"

#include "platform/ActivityLogLine.h"
#include "platform/Cp932.h"
#include "platform/LogTitles.h"
#include "platform/OneLineText.h"
#include "sites/UsageBill.h"

#include <QByteArrayView>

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
    QList<QByteArray> storage;
    std::unordered_map<std::string_view, Counted> byTitle;
    QByteArray yes;

    void add(const QString &title, Counted counted)
    {
        storage.append(Cp932::fromUnicode(title));
        byTitle.emplace(std::string_view(storage.last().constData(), storage.last().size()), counted);
    }
};

const TitleTable &titleTable()
{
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

// Stored values, each once; decoded only at the end.
void keepOnce(QList<QByteArray> &values, QByteArrayView value)
{
    if (!value.isEmpty() && !values.contains(value))
        values.append(value.toByteArray());
}

QStringList typedValues(const QList<QByteArray> &stored, const QStringList &meaningNothing)
{
    QStringList values;
    for (const QByteArray &value : stored) {
        const QString typed = OneLineText::decode(Cp932::toUnicode(value));
        if (!meaningNothing.contains(typed) && !values.contains(typed))
            values.append(typed);
    }
    return values;
}

}

QString visitKindName(VisitKind kind)
{
    switch (kind) {
    case VisitKind::Fortune: return u"占い"_s;
    case VisitKind::Board: return u"掲示板"_s;
    case VisitKind::AdultYes: return u"アダルト（はい）"_s;
    case VisitKind::AdultNo: return u"アダルト（いいえ）"_s;
    case VisitKind::Dating: return u"出会い系"_s;
    case VisitKind::SignUp: return u"無料会員登録"_s;
    case VisitKind::Study: return u"学習ページ"_s;
    case VisitKind::MailSent: return u"送信メール"_s;
    case VisitKind::MailReceived: return u"受信メール"_s;
    }
    return QString();
}

bool TypedData::isEmpty() const
{
    return names.isEmpty() && birthdays.isEmpty() && mailAddresses.isEmpty() && phoneNumbers.isEmpty()
        && namePairs.isEmpty();
}

PcOverview pcOverview(const QString &computerName, const QList<QByteArray> &logLines)
{
    const TitleTable &table = titleTable();
    PcOverview overview;
    overview.computerName = computerName;
    const auto count = [&overview](VisitKind kind) { ++overview.visits[std::size_t(kind)]; };
    QList<QByteArray> names, birthdays, mailAddresses, phoneNumbers, namePairs;
    QByteArrayView lastDateTime;
    for (const QByteArray &line : logLines) {
        const std::optional<ActivityLogLine::StoredFields> fields = ActivityLogLine::cut(line);
        if (!fields)
            continue;
        lastDateTime = fields->dateTime;
        const auto found = table.byTitle.find(std::string_view(fields->title.data(), fields->title.size()));
        if (found == table.byTitle.end())
            continue;
        switch (found->second) {
        case Counted::NameFortune: count(VisitKind::Fortune); keepOnce(names, fields->detail); break;
        case Counted::BirthdayFortune: count(VisitKind::Fortune); keepOnce(birthdays, fields->detail); break;
        case Counted::MailFortune: count(VisitKind::Fortune); keepOnce(mailAddresses, fields->detail); break;
        case Counted::PhoneFortune: count(VisitKind::Fortune); keepOnce(phoneNumbers, fields->detail); break;
        case Counted::CompatibilityFortune: count(VisitKind::Fortune); keepOnce(namePairs, fields->detail); break;
        case Counted::Board: count(VisitKind::Board); break;
        case Counted::AdultSite: count(fields->detail == table.yes ? VisitKind::AdultYes : VisitKind::AdultNo); break;
        case Counted::Dating: count(VisitKind::Dating); break;
        case Counted::SignUp: count(VisitKind::SignUp); break;
        case Counted::Study: count(VisitKind::Study); break;
        case Counted::MailSent: count(VisitKind::MailSent); break;
        case Counted::MailReceived: count(VisitKind::MailReceived); break;
        }
    }
    overview.lastActivity = Cp932::toUnicode(lastDateTime.toByteArray());
    // A birthday or a pair of names sent empty is logged with its marks only.
    overview.typed = {typedValues(names, {}), typedValues(birthdays, {u"月日"_s}), typedValues(mailAddresses, {}),
                      typedValues(phoneNumbers, {}), typedValues(namePairs, {u"、"_s})};
    overview.billYen = UsageBill::totalOf(UsageBill::countUsage(logLines));
    return overview;
}
