/*
 * Joins subject, party and time unchanged into one text.
 */
#include "mail/OpenedMail.h"

using namespace Qt::StringLiterals;

QString openedMailDetail(const MailEntry &mail)
{
    return mail.subject + u"（"_s + mail.party + u' ' + mail.sentAt + u"）"_s;
}
