#include "lesson/ScenarioFunnel.h"

#include "lesson/ScenarioFolder.h"
#include "mail/MailLine.h"
#include "mail/OpenedMail.h"
#include "mail/Recipients.h"
#include "platform/ActivityLogLine.h"
#include "platform/AppError.h"
#include "platform/Cp932.h"
#include "platform/DataFolder.h"
#include "platform/LogTitles.h"
#include "platform/OneLineText.h"
#include "platform/TextFile.h"
#include "room/StampTime.h"
#include "sites/LessonPages.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A time stamp with its seconds, when it is of the classroom's form.
struct Moment
{
    QString at;
    std::optional<qint64> seconds;
};

Moment momentOf(const QString &stamp)
{
    return {stamp, secondsOfStamp(stamp)};
}

// Whether a moment counts for a mail that arrived at arrival: at or after it.
// A stamp of another form cannot be placed, and counts.
bool countsAfter(const Moment &moment, const std::optional<qint64> &arrival)
{
    return !moment.seconds || !arrival || *moment.seconds >= *arrival;
}

FunnelStep stepOf(const Moment &moment, const std::optional<qint64> &arrival)
{
    return {moment.at, moment.seconds && arrival ? std::optional(*moment.seconds - *arrival) : std::nullopt};
}

qint64 orderOf(const std::optional<qint64> &seconds)
{
    return seconds.value_or(std::numeric_limits<qint64>::max());
}

// The titles the funnel reads, in the log's own bytes, so that every other
// line is passed over without being decoded.
struct FunnelTitles
{
    QByteArray received = Cp932::fromUnicode(QString::fromUtf16(LogTitles::MailReceived));
    QByteArray opened = Cp932::fromUnicode(QString::fromUtf16(LogTitles::MailOpened));
    QByteArray followed = Cp932::fromUnicode(QString::fromUtf16(LogTitles::MailLinkFollowed));
    QByteArray page = Cp932::fromUnicode(QString::fromUtf16(LogTitles::LessonPage));
    QByteArray record = Cp932::fromUnicode(QString::fromUtf16(LogTitles::LessonRecord));
};

// Blanks and line breaks aside, as a pupil's re-edit may move them.
QString withoutBlanks(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace() && c != u'\u3000')
            kept.append(c);
    }
    return kept;
}

// A chain mail that went out, to one or more PCs.
struct ChainMail
{
    QString from;
    Moment sent;
    QStringList to;
};

// The PCs a sent-mail line names as its recipient: the one PC, as the phones
// find a typed name, or every other PC for a mail to the whole class.
QStringList recipientsOf(const QString &typed, const QString &from, const QStringList &pcs)
{
    QStringList mailboxFiles;
    for (const QString &pc : pcs)
        mailboxFiles.append(DataFolder::perPcFileName(pc));
    const std::optional<QString> file = Recipients::mailboxFileFor(typed, mailboxFiles);
    switch (Recipients::kindOf(typed, file.has_value())) {
    case Recipients::Kind::OnePc:
        return {pcs.at(mailboxFiles.indexOf(*file))};
    case Recipients::Kind::Broadcast: {
        QStringList others = pcs;
        others.removeAll(from);
        return others;
    }
    case Recipients::Kind::SpamResponder:
    case Recipients::Kind::Nobody:
        break;
    }
    return {};
}

QList<ChainMail> chainMailsOf(const QString &chainText, const QList<PcLessonFiles> &pcs)
{
    QStringList names;
    for (const PcLessonFiles &pc : pcs)
        names.append(pc.computerName);
    const QString chain = withoutBlanks(chainText);
    QList<ChainMail> mails;
    for (const PcLessonFiles &pc : pcs) {
        for (const QByteArray &line : pc.sentMailLines) {
            const std::optional<MailEntry> mail = MailLine::read(line);
            if (!mail || !(withoutBlanks(mail->body).contains(chain) || withoutBlanks(mail->subject).contains(chain)))
                continue;
            mails.append({pc.computerName, momentOf(mail->sentAt),
                          recipientsOf(MailLine::recipientOf(line), pc.computerName, names)});
        }
    }
    return mails;
}

// A detail as the log stores it (one-line form, code page 932), so that a
// line is told by its bytes before anything of it is decoded.
QByteArray storedDetail(const QString &detail)
{
    return Cp932::fromUnicode(OneLineText::encode(detail));
}

QList<QByteArray> storedDetails(const QStringList &details)
{
    QList<QByteArray> stored;
    for (const QString &detail : details)
        stored.append(storedDetail(detail));
    return stored;
}

bool holds(const QList<QByteArray> &details, QByteArrayView detail)
{
    return std::any_of(details.begin(), details.end(), [&](const QByteArray &sought) { return sought == detail; });
}

// The details the funnel looks for in one PC's log.
struct SoughtDetails
{
    QList<QByteArray> opened;  // the scenario's mails as sent to this PC
    QByteArray link;
    QList<QByteArray> clickPages;
};

// What a PC's log says of the scenario's mail that arrived at arrival. Only
// the first of each step counts: once a step is found, its lines are passed
// over, and only a line that may be a step has its time decoded.
void followLog(const Scenario &scenario, const SoughtDetails &sought, const QList<QByteArray> &logLines,
               const std::optional<qint64> &arrival, FunnelRow &row)
{
    static const FunnelTitles titles;
    for (const QByteArray &line : logLines) {
        const std::optional<ActivityLogLine::StoredFields> fields = ActivityLogLine::cut(line);
        if (!fields)
            continue;
        const QByteArrayView title = fields->title;
        const QByteArrayView detail = fields->detail;
        std::optional<FunnelStep> *step = nullptr;
        if (title == titles.received)
            step = &row.received;
        else if (title == titles.opened && holds(sought.opened, detail))
            step = &row.opened;
        else if ((title == titles.followed && detail == sought.link)
                 || (title == titles.page && holds(sought.clickPages, detail)))
            step = &row.linkFollowed;
        else if (title == titles.record && !scenario.dataPage.isEmpty())
            step = &row.dataGiven;
        if (!step || *step)
            continue;
        const Moment moment = momentOf(Cp932::toUnicode(fields->dateTime));
        if (!countsAfter(moment, arrival))
            continue;
        if (step != &row.dataGiven) {
            *step = stepOf(moment, arrival);
            continue;
        }
        const std::optional<LessonPages::Record> given =
            LessonPages::readRecordDetail(OneLineText::decode(Cp932::toUnicode(detail)));
        if (!given || given->page != scenario.dataPage)
            continue;
        // The named controls count; without names, every one. A page left
        // without a form was a tap, and that is enough.
        const QList<int> counted = scenario.dataFields.isEmpty()
                                       ? given->fieldLengths
                                       : given->fieldLengths.first(std::min(given->fieldLengths.size(),
                                                                            scenario.dataFields.size()));
        if (!given->fieldLengths.isEmpty() && std::all_of(counted.begin(), counted.end(), [](int n) { return n == 0; }))
            continue;
        row.dataGiven = stepOf(moment, arrival);
        for (qsizetype i = 0; i < counted.size() && i < scenario.dataFields.size(); ++i)
            row.typed.append({scenario.dataFields[i], counted[i]});
    }
}

}

ScenarioFunnel funnelOf(const Scenario &scenario, const QList<ScenarioSend> &sends, const QList<PcLessonFiles> &pcs)
{
    ScenarioFunnel funnel;
    funnel.scenario = scenario.name;
    funnel.asksData = !scenario.dataPage.isEmpty();
    funnel.isChain = !scenario.chainText.isEmpty();

    // Each PC's first send is its mail's arrival; any of its sends may be the
    // mail it opened.
    QMap<QString, Moment> arrivals;
    QMap<QString, QStringList> openedDetails;
    std::optional<qint64> firstSend;
    for (const ScenarioSend &send : sends) {
        if (send.scenario != scenario.name)
            continue;
        const Moment moment = momentOf(send.sentAt);
        if (!arrivals.contains(send.computerName) || orderOf(moment.seconds) < orderOf(arrivals[send.computerName].seconds))
            arrivals.insert(send.computerName, moment);
        openedDetails[send.computerName].append(
            openedMailDetail({scenario.senderName, send.sentAt, scenario.subject, scenario.body}));
        if (moment.seconds && (!firstSend || *moment.seconds < *firstSend))
            firstSend = moment.seconds;
    }

    const QList<ChainMail> chainMails = funnel.isChain ? chainMailsOf(scenario.chainText, pcs) : QList<ChainMail>();
    const QByteArray link = storedDetail(scenario.link);
    const QList<QByteArray> clickPages = storedDetails(scenario.clickPages);
    QMap<QString, const PcLessonFiles *> filesOf;
    for (const PcLessonFiles &pc : pcs)
        filesOf.insert(pc.computerName, &pc);

    for (auto arrival = arrivals.cbegin(); arrival != arrivals.cend(); ++arrival) {
        FunnelRow row;
        row.computerName = arrival.key();
        row.arrivedAt = arrival->at;
        if (const PcLessonFiles *files = filesOf.value(arrival.key()))
            followLog(scenario, {storedDetails(openedDetails.value(arrival.key())), link, clickPages}, files->logLines,
                      arrival->seconds, row);
        for (const ChainMail &mail : chainMails) {
            if (mail.from != row.computerName || !countsAfter(mail.sent, arrival->seconds))
                continue;
            if (!row.sentOn)
                row.sentOn = stepOf(mail.sent, arrival->seconds);
            for (const QString &to : mail.to) {
                if (!row.sentOnTo.contains(to))
                    row.sentOnTo.append(to);
            }
        }
        funnel.rows.append(row);
    }

    FunnelTotals &totals = funnel.totals;
    for (const FunnelRow &row : std::as_const(funnel.rows)) {
        ++totals.sent;
        totals.received += row.received.has_value();
        totals.opened += row.opened.has_value();
        totals.linkFollowed += row.linkFollowed.has_value();
        totals.dataGiven += row.dataGiven.has_value();
        totals.sentOn += row.sentOn.has_value();
    }

    if (funnel.isChain) {
        ChainTree &tree = funnel.chain;
        tree.fromTeacher = arrivals.keys();
        QStringList senders;
        QStringList reached;
        for (const ChainMail &mail : chainMails) {
            if (!countsAfter(mail.sent, firstSend))
                continue;
            for (const QString &to : mail.to) {
                tree.edges.append({mail.from, to, mail.sent.at,
                                   mail.sent.seconds && firstSend ? std::optional(*mail.sent.seconds - *firstSend)
                                                                  : std::nullopt});
                if (!senders.contains(mail.from))
                    senders.append(mail.from);
                if (!reached.contains(to))
                    reached.append(to);
            }
        }
        std::stable_sort(tree.edges.begin(), tree.edges.end(), [](const ChainEdge &a, const ChainEdge &b) {
            return orderOf(a.secondsFromFirstSend) < orderOf(b.secondsFromFirstSend);
        });
        tree.passedOnBy = int(senders.size());
        tree.reached = int(reached.size());
    }
    return funnel;
}

QList<PcLessonFiles> readLessonFiles(const Room &room, QStringList &problems)
{
    QList<PcLessonFiles> pcs;
    for (const QString &name : room.computerNames()) {
        PcLessonFiles pc{name, {}, {}};
        const auto readIfThere = [&](DataFolder::PerPcFolder folder, QList<QByteArray> &lines) {
            const QString file = DataFolder::perPcFile(folder, name);
            if (!room.holds(file))
                return;
            try {
                lines = TextFile::readLinesUnder(room.dataDir(), file);
            } catch (const AppError &error) {
                problems.append(error.text());
            }
        };
        readIfThere(DataFolder::PerPcFolder::ActivityLog, pc.logLines);
        readIfThere(DataFolder::PerPcFolder::SentMail, pc.sentMailLines);
        pcs.append(pc);
    }
    return pcs;
}

ScenarioFunnel readFunnel(const Room &room, const QString &name)
{
    const Scenario scenario = ScenarioFolder::load(room, name);
    const QList<ScenarioSend> sends = ScenarioSends::ofRoom(room);
    QStringList problems;
    const QList<PcLessonFiles> pcs = readLessonFiles(room, problems);
    ScenarioFunnel funnel = funnelOf(scenario, sends, pcs);
    funnel.problems = problems;
    return funnel;
}
