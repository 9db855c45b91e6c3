#pragma once

// The content titles and details that the phone writes into the activity log,
// in one place: the sites and the mail client write them, the teacher's desk
// reads them back. The study pages' titles are listed by sites/StudyTitles.
namespace LogTitles {

inline constexpr char16_t NameFortune[] = u"姓名占い";
inline constexpr char16_t BirthdayFortune[] = u"星座占い";
inline constexpr char16_t MailFortune[] = u"メルアド占い";
inline constexpr char16_t PhoneFortune[] = u"電話番号占い";
inline constexpr char16_t CompatibilityFortune[] = u"相性占い";
inline constexpr char16_t Board[] = u"掲示板";
inline constexpr char16_t AdultSite[] = u"アダルトサイト";
inline constexpr char16_t DatingSite[] = u"出会い系サイト";
inline constexpr char16_t SignUp[] = u"無料会員登録";
inline constexpr char16_t MailSent[] = u"メール送信";
inline constexpr char16_t MailReceived[] = u"メール受信";

// Details: the adult site's answer, and what the dating site and the sign-up record.
inline constexpr char16_t Yes[] = u"はい";
inline constexpr char16_t No[] = u"いいえ";
inline constexpr char16_t Registered[] = u"登録した";

}
