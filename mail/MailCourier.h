#pragma once

#include "mail/MailDelivery.h"

#include <QObject>
#include <QThreadPool>

// Carries mails out (deliver()) on a thread of its own, one after the other
// in the order they are handed over, so that a mailbox another program holds
// never stalls the thread that hands them over: the phone's window keeps
// drawing while a broadcast waits for the mailboxes of the room.
class MailCourier : public QObject
{
    Q_OBJECT

public:
    explicit MailCourier(QObject *parent = nullptr);
    // Waits for the mails still on their way, so that every file of theirs is
    // written whole; their delivered() does not come any more.
    ~MailCourier() override;

    // delivered() follows on the thread this object lives in.
    void carry(const OutgoingMail &mail);
    // The mails handed over whose delivered() has not come yet.
    int onTheirWay() const { return m_onTheirWay; }

signals:
    void delivered(const OutgoingMail &mail, const SendOutcome &outcome);

private:
    QThreadPool m_thread;
    int m_onTheirWay = 0;
};
