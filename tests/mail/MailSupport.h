#pragma once

#include "LockHolder.h"
#include "MailSending.h"
#include "PhoneFixture.h"
#include "shell/MailPanel.h"

#include "mail/MailLine.h"
#include "platform/Cp932.h"

#include <QApplication>
#include <QFile>
#include <QList>
#include <QListWidget>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QTest>

// What the mail tests look at in a phone's data folder.
namespace MailSupport {

// A phone shown on the desktop, whose start-up must have succeeded.
inline PhoneWindow &startPhone(PhoneFixture &phone)
{
    PhoneWindow &window = phone.start();
    window.show();
    if (!phone.errors.isEmpty())
        qFatal("start-up failed: %s", qPrintable(phone.errors.join(u'\n')));
    return window;
}

// What the new mail view holds, sent as its send key sends it; the outcome
// once the send is over, none when nothing was sent.
inline std::optional<SendOutcome> sendComposed(PhoneWindow &window)
{
    const ScreenInput typed = mailPanelOf(window).input();
    return sendAndWait(sessionOf(window).mailClient(), typed.recipient, typed.subject, typed.body);
}

// Returns once the send a key or a click started is over, its view shown.
inline void waitForTheSend(const PhoneWindow &window)
{
    if (!QTest::qWaitFor([&] { return !sessionOf(window).sending(); }, 60000))
        qFatal("the send never ended");
}

// The new mail view from the menu, filled in as a pupil types it.
inline void typeNewMail(const PhoneWindow &window, const QString &recipient, const QString &subject,
                        const QString &body)
{
    const PhoneUi ui(window);
    clickRow(window, 2);
    ui.recipientEntry->setEditText(recipient);
    ui.subjectEntry->setText(subject);
    ui.bodyEntry->setPlainText(body);
}

// The window put at a place and the mouse passed over its body, which makes
// that place the one the arrival shake returns to.
inline void restAt(PhoneWindow &window, QPoint position)
{
    window.move(position);
    const QPoint onTheBody(100, 70);  // the status strip: part of the body, not a key
    QMouseEvent hover(QEvent::MouseMove, onTheBody, window.mapToGlobal(onTheBody), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&window, &hover);
    if (window.restPosition() != position)
        qFatal("the phone did not come to rest at %d,%d", position.x(), position.y());
}

inline QString mailbox(const QString &pc)
{
    return QStringLiteral("data/mail_box/log_%1.dat").arg(pc);
}

inline QString sentLog(const QString &pc)
{
    return QStringLiteral("data/mail_log/log_%1.dat").arg(pc);
}

inline QString activityLog(const QString &pc)
{
    return QStringLiteral("data/log/log_%1.dat").arg(pc);
}

// The lines of a data file, without their CR LF; "<missing>" for no file.
inline QList<QByteArray> linesOf(const PhoneFixture &phone, const QString &relative)
{
    QByteArray bytes = phone.readFile(relative);
    if (bytes.endsWith("\r\n"))
        bytes.chop(2);
    return bytes.replace("\r\n", "\n").split('\n');
}

// How many activity-log lines of a PC carry the title.
inline int loggedTimes(const PhoneFixture &phone, const QString &pc, const QString &title)
{
    int times = 0;
    for (const QByteArray &line : linesOf(phone, activityLog(pc))) {
        const QStringList fields = Cp932::toUnicode(line).split(u',');
        if (fields.size() >= 5 && fields.at(3) == title)
            ++times;
    }
    return times;
}

// A mailbox line as another PC of the room would append it.
inline void deliver(const PhoneFixture &phone, const QString &to, const QString &from,
                    const QString &subject, const QString &body)
{
    QFile file(phone.path(mailbox(to)));
    if (!file.open(QIODevice::Append))
        qFatal("cannot append to %s", qPrintable(file.fileName()));
    file.write(MailLine::compose(from, QStringLiteral("10.0.0.9"), QStringLiteral("2026/12/14 9:00:00"), to,
                                 subject, body)
               + "\r\n");
}

}
