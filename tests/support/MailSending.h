#pragma once

#include "mail/MailClient.h"

#include <QEventLoop>
#include <QTimer>

#include <optional>

// A send of the mail client and its outcome, once it is over; none when
// nothing was sent (the recipient is nobody). The event loop turns meanwhile,
// as the window's does. The test ends when the send never ends.
inline std::optional<SendOutcome> sendAndWait(MailClient &mail, const QString &recipient, const QString &subject,
                                              const QString &body)
{
    std::optional<SendOutcome> outcome;
    QEventLoop loop;
    QObject::connect(&mail, &MailClient::sendFinished, &loop, [&](const SendOutcome &over) {
        outcome = over;
        loop.quit();
    });
    if (!mail.send(recipient, subject, body))
        return std::nullopt;
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    if (!outcome)
        qFatal("the send to %s never ended", qPrintable(recipient));
    return outcome;
}
