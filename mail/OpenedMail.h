#pragma once

#include "mail/MailEntry.h"

#include <QString>

// The activity log's detail of a received mail the phone showed: its subject,
// sender and date-time, "件名（差出人 日時）", so that the teacher reads which
// mail it was and a lesson's funnel finds the mail it sent by equality.
QString openedMailDetail(const MailEntry &mail);
