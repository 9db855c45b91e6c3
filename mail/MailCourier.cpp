#include "mail/MailCourier.h"

MailCourier::MailCourier(QObject *parent)
    : QObject(parent)
{
    // One thread: the mails go out in the order they were sent, as they did
    // when each send held the window's thread.
    m_thread.setMaxThreadCount(1);
}

MailCourier::~MailCourier()
{
    m_thread.waitForDone();
}

void MailCourier::carry(const OutgoingMail &mail)
{
    ++m_onTheirWay;
    m_thread.start([this, mail] {
        const SendOutcome outcome = deliver(mail);
        // Queued back to this object's thread, where the boxes and the window live.
        QMetaObject::invokeMethod(
            this,
            [this, mail, outcome] {
                --m_onTheirWay;
                emit delivered(mail, outcome);
            },
            Qt::QueuedConnection);
    });
}
