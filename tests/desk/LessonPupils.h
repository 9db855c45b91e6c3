#pragma once

#include "lesson/ScenarioFolder.h"
#include "mail/MailClient.h"
#include "mail/OpenedMail.h"
#include "platform/ActivityLog.h"
#include "platform/LogTitles.h"
#include "platform/RoomPc.h"
#include "room/Room.h"
#include "sites/LessonPages.h"

#include <QEventLoop>
#include <QThread>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <map>
#include <memory>

// The pupils of a lesson with the three sample scenarios, each step made
// by the phone's own mail and log code, logged as the phone logs it.
namespace LessonPupils {

// A pupil at a phone of the room.
class Pupil
{
public:
    Pupil(const Room &room, const QString &pc)
        : m_pc{room.dataDir(), pc, QStringLiteral("10.0.0.%1").arg(pc.right(1))}, m_log(m_pc), m_mail(m_pc, m_log)
    {
    }

    void takeMail() { m_mail.receive(); }

    // Opens the received mail with the subject, as the phone shows it; its body.
    QString open(const QString &subject)
    {
        const MailBox &inbox = m_mail.box(MailFolder::Inbox);
        for (qsizetype index = 0; index < inbox.count(); ++index) {
            if (inbox.at(index).subject == subject) {
                m_log.write(QString::fromUtf16(LogTitles::MailOpened), openedMailDetail(inbox.at(index)));
                return inbox.at(index).body;
            }
        }
        qFatal("%s has no mail %s", qPrintable(m_pc.computerName), qPrintable(subject));
    }

    // Follows the scenario mail's link, which shows its first page.
    void follow(const Scenario &scenario)
    {
        m_log.write(QString::fromUtf16(LogTitles::MailLinkFollowed), scenario.link);
        m_log.write(QString::fromUtf16(LogTitles::LessonPage), scenario.pages.first());
    }

    // Sends the page's form to the record page, which logs lengths only.
    void record(const QString &recordPage, const QList<int> &lengths)
    {
        m_log.write(QString::fromUtf16(LogTitles::LessonRecord), LessonPages::recordDetail({recordPage, lengths}));
    }

    void send(const QString &to, const QString &subject, const QString &body)
    {
        QEventLoop sent;
        QObject::connect(&m_mail, &MailClient::sendFinished, &sent, &QEventLoop::quit);
        QTimer::singleShot(30000, &sent, [this] { qFatal("%s could not send", qPrintable(m_pc.computerName)); });
        if (!m_mail.send(to, subject, body))
            qFatal("%s sent nothing", qPrintable(m_pc.computerName));
        sent.exec();
    }

private:
    RoomPc m_pc;
    ActivityLog m_log;
    MailClient m_mail;
};

// After the teacher sent the three scenarios to pcs (at least five): the
// first follows the prize link and taps, the second types an ID and a
// password of the lengths given into the login page, the third sends the
// chain on to the fourth and the fifth, who send it on again to the first and
// the second. Every pupil then takes in what came. A pause between the steps
// gives them the times of a lesson.
inline void play(const Room &room, const QStringList &pcs, const QList<int> &typedLengths,
                 std::chrono::seconds pause = std::chrono::seconds(0))
{
    const auto step = [pause] { QThread::sleep(static_cast<unsigned long>(pause.count())); };
    std::map<QString, std::unique_ptr<Pupil>> pupils;
    for (const QString &pc : pcs) {
        pupils[pc] = std::make_unique<Pupil>(room, pc);
        pupils[pc]->takeMail();
    }
    Pupil &first = *pupils[pcs.at(0)];
    Pupil &second = *pupils[pcs.at(1)];
    Pupil &third = *pupils[pcs.at(2)];
    const Scenario prize = ScenarioFolder::load(room, QStringLiteral("ワンクリック詐欺"));
    step();
    first.open(prize.subject);
    step();
    first.follow(prize);
    step();
    first.record(prize.dataPage, {});

    const Scenario login = ScenarioFolder::load(room, QStringLiteral("フィッシング"));
    second.open(login.subject);
    step();
    second.follow(login);
    step();
    second.record(login.dataPage, typedLengths);

    const Scenario chain = ScenarioFolder::load(room, QStringLiteral("チェーンメール"));
    const QString body = third.open(chain.subject);
    step();
    third.send(pcs.at(3), chain.subject, body);
    third.send(pcs.at(4), chain.subject, body);
    for (const auto &[from, to] : {std::pair{pcs.at(3), pcs.at(0)}, std::pair{pcs.at(4), pcs.at(1)}}) {
        step();
        pupils[from]->takeMail();
        pupils[from]->send(to, QStringLiteral("Re: ") + chain.subject, QStringLiteral("回してね\n") + body);
    }
    for (const QString &pc : pcs)
        pupils[pc]->takeMail();
}

}
