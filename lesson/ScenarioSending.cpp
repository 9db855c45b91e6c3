/*
 * Delivers a scenario as one mail line per chosen mailbox and records the deliveries that
 * succeeded. The room, the scenario, its pages, the mailboxes and the record file are checked
 * before the first append, so a failure up to that point means no mail went out. From then on a
 * mailbox that fails is collected in the outcome instead of thrown. Turning such an outcome into a
 * failure is a separate step, raiseRefusals, because sendScenario does not throw for refused
 * mailboxes.
 */
#include "lesson/ScenarioSending.h"

#include "lesson/ScenarioFolder.h"
#include "mail/MailLine.h"
#include "mail/Recipients.h"
#include "mail/RoomMailboxes.h"
#include "platform/AppError.h"
#include "platform/DataFolder.h"
#include "platform/DateTimeText.h"
#include "platform/TextFile.h"
#include "room/ScenarioSends.h"
#include "room/TeacherFailure.h"

using namespace Qt::StringLiterals;

namespace {

// What every refusal says first: no mail went anywhere.
QString notSent(const QString &name)
{
    return u"シナリオ「%1」を送れませんでした（どの PC にもメールは届いていません）"_s.arg(name);
}

// The mailboxes the mail goes to: every one of the room's, or those of the
// PCs named, found as the phones find a typed name.
QList<RoomMailboxes::Mailbox> mailboxesFor(const Room &room, const QString &name, const QStringList &computerNames)
{
    const QList<RoomMailboxes::Mailbox> all = RoomMailboxes::list(room.dataDir());
    if (computerNames.isEmpty()) {
        if (all.isEmpty())
            throw teacherFailure(notSent(name),
                                 u"メールボックスのある PC がありません（%1 が空です）"_s.arg(RoomMailboxes::folder(room.dataDir())),
                                 u"児童生徒の PC で携帯電話を起動してから、もう一度送ってください"_s);
        return all;
    }
    // Runs parallel to all, so the index of a file name here is also the index of its mailbox
    // there.
    QStringList fileNames;
    for (const RoomMailboxes::Mailbox &mailbox : all)
        fileNames.append(mailbox.fileName);
    QList<RoomMailboxes::Mailbox> chosen;
    // Names without a mailbox are gathered over the whole loop and refused together, so the
    // teacher sees them all at once. Even one of them stops the sending to the PCs that were
    // found.
    QStringList unknown;
    for (const QString &pc : computerNames) {
        const std::optional<QString> file = Recipients::mailboxFileFor(pc, fileNames);
        if (!file) {
            unknown.append(u"PC \"%1\" のメールボックス %2 がありません"_s.arg(
                pc, room.dataDir() + DataFolder::perPcFile(DataFolder::PerPcFolder::Mailbox, pc)));
            continue;
        }
        const RoomMailboxes::Mailbox mailbox = all.at(fileNames.indexOf(*file));
        // Two names that lead to the same mailbox file give one entry, in the place of the first,
        // so that the PC gets the mail once.
        if (!std::any_of(chosen.begin(), chosen.end(), [&](const auto &known) { return known.fileName == *file; }))
            chosen.append(mailbox);
    }
    if (!unknown.isEmpty())
        throw teacherFailure(notSent(name), unknown.join(u'\n'),
                             u"PC の名前を確かめるか、その PC で携帯電話を起動してから、もう一度送ってください"_s);
    return chosen;
}

}

Scenario readyToSend(const Room &room, const QString &name, const QString &notDone)
{
    Scenario scenario;
    failingAs(notDone, u"シナリオの名前とファイルを確かめてください"_s, [&] { scenario = ScenarioFolder::load(room, name); });
    if (const QStringList missing = ScenarioFolder::missingPages(room, scenario); !missing.isEmpty())
        throw teacherFailure(notDone, missing.join(u'\n'), u"ページを data フォルダーに置くか、シナリオのファイルを直してください"_s);
    return scenario;
}

ScenarioSendingOutcome sendScenario(const Room &room, const QString &name, const QStringList &computerNames)
{
    if (room.isArchive())
        throw teacherFailure(notSent(name), u"\"%1\" は保存した授業で、読み取り専用です"_s.arg(room.root()),
                             u"シナリオは、保存した授業ではなく教室を開いてから送ってください"_s);
    const Scenario scenario = readyToSend(room, name, notSent(name));
    const QList<RoomMailboxes::Mailbox> mailboxes = mailboxesFor(room, name, computerNames);
    // The record is made before any mail goes: a send it cannot record would
    // be missing from the funnel.
    const QString record = room.sentRecordFile();
    failingAs(notSent(name), u"このファイルを確かめてから、もう一度送ってください"_s,
              [&] { TextFile::createIfMissing(record, QByteArray()); });

    // One stamp serves all the mails and their record lines, so a record line carries exactly the
    // time text of the mail it stands for, however long the loop takes.
    const QString sentAt = dateTimeTextNow();
    ScenarioSendingOutcome outcome;
    QList<QByteArray> recordLines;
    for (const RoomMailboxes::Mailbox &mailbox : mailboxes) {
        const QByteArray line = MailLine::compose(scenario.senderName, QString(), sentAt, mailbox.pcName,
                                                  scenario.subject, scenario.body);
        try {
            TextFile::appendLine(RoomMailboxes::folder(room.dataDir()) + mailbox.fileName, line);
        } catch (const AppError &error) {
            // The refused PC stays out of sentTo and out of the record alike, so the record does
            // not count a mail that could not be appended.
            outcome.failures.append(error.text());
            continue;
        }
        outcome.sentTo.append(mailbox.pcName);
        recordLines.append(ScenarioSends::line({sentAt, mailbox.pcName, scenario.name}));
    }
    // The mails are already in the mailboxes and are not taken back, so this failure has its own
    // words: notSent would claim that no mail arrived.
    try {
        TextFile::appendLines(record, recordLines);
    } catch (const AppError &error) {
        throw teacherFailure(u"シナリオ「%1」は %2 台に送りましたが、送った記録を書けませんでした"
                             "（この送信は、シナリオの表に出ません）"_s.arg(name).arg(outcome.sentTo.size()),
                             error.text(), u"このファイルを直してください（もう一度送ると、同じメールがもう 1 通届きます）"_s);
    }
    return outcome;
}

void raiseRefusals(const QString &name, const ScenarioSendingOutcome &outcome)
{
    if (outcome.failures.isEmpty())
        return;
    // With 28 mailboxes served and 2 refused, the message counts 28 and the two error texts
    // follow, one per line.
    const QString notDone = outcome.sentTo.isEmpty()
                                ? notSent(name)
                                : u"シナリオ「%1」は %2 台に送りましたが、次の PC には送れませんでした"_s.arg(name).arg(outcome.sentTo.size());
    throw teacherFailure(notDone, outcome.failures.join(u'\n'),
                         u"ファイルを確かめてから、送れなかった PC だけを選んで、もう一度送ってください"_s);
}
