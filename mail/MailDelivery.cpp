#include "mail/MailDelivery.h"

#include "mail/MailLine.h"
#include "mail/RoomMailboxes.h"
#include "platform/ActivityLog.h"
#include "platform/Cp932.h"
#include "platform/DataFolder.h"
#include "platform/DateTimeText.h"
#include "platform/Failures.h"
#include "platform/LogTitles.h"
#include "platform/PupilWords.h"
#include "platform/TextFile.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// A mailbox line from the sender, stamped now.
QByteArray lineFrom(const RoomPc &from, const QString &recipient, const QString &subject, const QString &body)
{
    return MailLine::compose(from.computerName, from.localIp, dateTimeTextNow(), recipient, subject, body);
}

// A copy to every mailbox of the room, each naming its own PC as the
// recipient. The PCs whose mailbox refused its copy are added to refusedPcs,
// and why to failures; throws when every listed one refused.
void broadcast(const OutgoingMail &mail, QStringList &refusedPcs, QStringList &failures)
{
    // A mailbox that refuses its copy does not keep the copies from the
    // mailboxes listed after it.
    bool anyTook = false;
    QStringList reasons;
    const QString folder = RoomMailboxes::folder(mail.from.dataDir);
    for (const RoomMailboxes::Mailbox &mailbox : RoomMailboxes::list(mail.from.dataDir)) {
        const QByteArray copy = lineFrom(mail.from, mailbox.pcName, mail.subject, mail.body);
        try {
            TextFile::appendLine(folder + mailbox.fileName, copy);
            anyTook = true;
        } catch (const AppError &error) {
            refusedPcs.append(mailbox.pcName);
            reasons.append(error.text());
        }
    }
    if (!anyTook && !refusedPcs.isEmpty())
        throw AppError(u"メールはどのパソコンにも届きませんでした\n"_s + reasons.join(u'\n'));
    failures.append(reasons);
}

// The spam responder's answer: every mail of the spam source into the
// sender's own mailbox, at once. All of its answers go in with one append,
// so that a failure leaves none of them.
void answerAsSpamResponder(const RoomPc &pc)
{
    QList<QByteArray> answers;
    for (const QByteArray &source : TextFile::readLines(pc.dataDir + DataFolder::spamSource())) {
        const MailLine::SpamMail spam = MailLine::cutSpamLine(Cp932::toUnicode(source));
        answers.append(MailLine::compose(Recipients::SpamResponder, pc.localIp, dateTimeTextNow(), pc.computerName,
                                         spam.subject, spam.body));
    }
    TextFile::appendLines(RoomMailboxes::fileOf(pc.dataDir, pc.computerName), answers);
}

}

SendOutcome deliver(const OutgoingMail &mail)
{
    // The sent-mail log names the recipient as typed: one line for a
    // broadcast too, "All" or "全員" as the pupil wrote it.
    const QByteArray sentLine = lineFrom(mail.from, mail.recipient, mail.subject, mail.body);
    // What fails once the mail has gone out: sending again would deliver it
    // twice, so the send completes and these are shown after it.
    QStringList refusedPcs;
    QStringList failures;
    try {
        switch (mail.kind) {
        case Recipients::Kind::OnePc:
            TextFile::appendLine(mail.mailboxOfRecipient, sentLine);
            break;
        case Recipients::Kind::Broadcast:
            broadcast(mail, refusedPcs, failures);
            break;
        case Recipients::Kind::SpamResponder:
            answerAsSpamResponder(mail.from);
            break;
        case Recipients::Kind::Nobody:
            return {};
        }
    } catch (const std::exception &) {
        return {false, AppError(failureText(std::current_exception()), PupilWords::failed(PupilWords::Failed::Send))};
    }

    const auto noteFailure = [&failures](const auto &step) {
        if (const std::exception_ptr failure = failureOf(step))
            failures.append(failureText(failure));
    };
    noteFailure([&] {
        TextFile::appendLine(mail.from.dataDir + DataFolder::perPcFile(DataFolder::PerPcFolder::SentMail,
                                                                       mail.from.computerName),
                             sentLine);
    });
    noteFailure([&] { ActivityLog(mail.from).write(QString::fromUtf16(LogTitles::MailSent)); });
    if (failures.isEmpty())
        return {true, std::nullopt};
    const QString done = refusedPcs.isEmpty()
        ? u"メールは送信しました。"_s
        : u"メールは送信しましたが、次のパソコンには届いていません: %1。"_s.arg(refusedPcs.join(u'、'));
    return {true, AppError(done + u'\n' + failures.join(u'\n'), PupilWords::sentButNotTo(refusedPcs))};
}
