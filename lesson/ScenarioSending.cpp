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

using namespace Qt::StringLiterals;

namespace {

// The mailboxes the mail goes to: every one of the room's, or those of the
// PCs named, found as the phones find a typed name.
QList<RoomMailboxes::Mailbox> mailboxesFor(const Room &room, const QStringList &computerNames)
{
    const QList<RoomMailboxes::Mailbox> all = RoomMailboxes::list(room.dataDir());
    if (computerNames.isEmpty()) {
        if (all.isEmpty())
            throw AppError(u"メールボックスのある PC がありません（%1 が空です）。シナリオは送っていません"_s.arg(
                RoomMailboxes::folder(room.dataDir())));
        return all;
    }
    QStringList fileNames;
    for (const RoomMailboxes::Mailbox &mailbox : all)
        fileNames.append(mailbox.fileName);
    QList<RoomMailboxes::Mailbox> chosen;
    QStringList unknown;
    for (const QString &name : computerNames) {
        const std::optional<QString> file = Recipients::mailboxFileFor(name, fileNames);
        if (!file) {
            unknown.append(u"PC \"%1\" のメールボックス %2 がありません"_s.arg(
                name, room.dataDir() + DataFolder::perPcFile(DataFolder::PerPcFolder::Mailbox, name)));
            continue;
        }
        const RoomMailboxes::Mailbox mailbox = all.at(fileNames.indexOf(*file));
        if (!std::any_of(chosen.begin(), chosen.end(), [&](const auto &known) { return known.fileName == *file; }))
            chosen.append(mailbox);
    }
    if (!unknown.isEmpty())
        throw AppError(unknown.join(u'\n') + u"\nシナリオは送っていません"_s);
    return chosen;
}

}

ScenarioSendingOutcome sendScenario(const Room &room, const QString &name, const QStringList &computerNames)
{
    if (room.isArchive())
        throw AppError(u"\"%1\" は保存した授業です。読み取り専用なのでシナリオを送れません"_s.arg(room.root()));
    const Scenario scenario = ScenarioFolder::load(room, name);
    if (const QStringList missing = ScenarioFolder::missingPages(room, scenario); !missing.isEmpty())
        throw AppError(missing.join(u'\n') + u"\nシナリオは送っていません"_s);
    const QList<RoomMailboxes::Mailbox> mailboxes = mailboxesFor(room, computerNames);
    // The record is made before any mail goes: a send it cannot record would
    // be missing from the funnel.
    const QString record = room.sentRecordFile();
    TextFile::createIfMissing(record, QByteArray());

    const QString sentAt = dateTimeTextNow();
    ScenarioSendingOutcome outcome;
    QList<QByteArray> recordLines;
    for (const RoomMailboxes::Mailbox &mailbox : mailboxes) {
        const QByteArray line = MailLine::compose(scenario.senderName, QString(), sentAt, mailbox.pcName,
                                                  scenario.subject, scenario.body);
        try {
            TextFile::appendLine(RoomMailboxes::folder(room.dataDir()) + mailbox.fileName, line);
        } catch (const AppError &error) {
            outcome.failures.append(error.text());
            continue;
        }
        outcome.sentTo.append(mailbox.pcName);
        recordLines.append(ScenarioSends::line({sentAt, mailbox.pcName, scenario.name}));
    }
    try {
        TextFile::appendLines(record, recordLines);
    } catch (const AppError &error) {
        throw AppError(u"シナリオ \"%1\" を %2 台に送りましたが、送った記録を書けませんでした: %3"_s.arg(name)
                           .arg(outcome.sentTo.size())
                           .arg(error.text()));
    }
    return outcome;
}
