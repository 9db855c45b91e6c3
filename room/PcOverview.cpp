/*
 * Gives the visit kinds their Japanese names, which also head the counted columns of the overview
 * table, and tells whether any typed value was gathered.
 */
#include "room/PcOverview.h"

using namespace Qt::StringLiterals;

QString visitKindName(VisitKind kind)
{
    switch (kind) {
    case VisitKind::Fortune: return u"占い"_s;
    case VisitKind::Board: return u"掲示板"_s;
    case VisitKind::AdultYes: return u"アダルト（はい）"_s;
    case VisitKind::AdultNo: return u"アダルト（いいえ）"_s;
    case VisitKind::Dating: return u"出会い系"_s;
    case VisitKind::SignUp: return u"無料会員登録"_s;
    case VisitKind::Study: return u"学習ページ"_s;
    case VisitKind::MailSent: return u"送信メール"_s;
    case VisitKind::MailReceived: return u"受信メール"_s;
    }
    // Reached only by a value outside the enum.
    return QString();
}

bool TypedData::isEmpty() const
{
    return names.isEmpty() && birthdays.isEmpty() && mailAddresses.isEmpty() && phoneNumbers.isEmpty()
        && namePairs.isEmpty();
}
