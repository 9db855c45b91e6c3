#pragma once

#include <QString>

#include <algorithm>
#include <array>

// The content titles and details that the phone writes into the activity log,
// in one place: the sites and the mail client write them, the bill prices
// them, the teacher's desk reads them back.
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

// What a lesson's funnel follows: a received mail shown (mail/OpenedMail), the
// link of a shown mail followed (the link as the mail holds it), a page of
// the lesson folder reached and a record page's record (sites/LessonPages).
inline constexpr char16_t MailOpened[] = u"メール閲覧";
inline constexpr char16_t MailLinkFollowed[] = u"メールのリンク";
inline constexpr char16_t LessonPage[] = u"教材ページ";
inline constexpr char16_t LessonRecord[] = u"教材ページの記録";

// The study pages' titles; sites/StudyTitles tells which page logs which.
inline constexpr char16_t ElectricianSymbolDrill[] = u"記号特訓ドリル";
inline constexpr char16_t ElectricianPastExams[] = u"第二種電気工事士過去問";
inline constexpr char16_t PuzzleIntroduction[] = u"計算パズル　入門編";
inline constexpr char16_t PuzzleBeginner[] = u"計算パズル　初級";
inline constexpr char16_t PuzzleIntermediate[] = u"計算パズル　中級";
inline constexpr char16_t DangerousGoodsDrill[] = u"危険物特訓ドリル";
inline constexpr char16_t DangerousGoodsMockExam[] = u"危険物予想問題";
inline constexpr char16_t Civics[] = u"中学校公民";
inline constexpr char16_t HistoryToEdo[] = u"中学校歴史（古代～江戸）";
inline constexpr char16_t HistoryFromMeiji[] = u"中学校歴史（明治～現代）";
inline constexpr char16_t ScienceFirstYear[] = u"中学校理科１年";
inline constexpr char16_t ScienceSecondYear[] = u"中学校理科２年";
inline constexpr char16_t StarChart[] = u"携帯★星座早見";

inline constexpr auto StudyTitles = std::to_array<const char16_t *>({
    ElectricianSymbolDrill, ElectricianPastExams, PuzzleIntroduction, PuzzleBeginner, PuzzleIntermediate,
    DangerousGoodsDrill, DangerousGoodsMockExam, Civics, HistoryToEdo, HistoryFromMeiji, ScienceFirstYear,
    ScienceSecondYear, StarChart,
});

inline constexpr auto SiteAndMailTitles = std::to_array<const char16_t *>({
    NameFortune, BirthdayFortune, MailFortune, PhoneFortune, CompatibilityFortune, Board, AdultSite, DatingSite,
    SignUp, MailSent, MailReceived, MailOpened, MailLinkFollowed, LessonPage, LessonRecord,
});

// Every title a phone writes.
inline constexpr auto PhoneTitles = [] {
    std::array<const char16_t *, SiteAndMailTitles.size() + StudyTitles.size()> titles{};
    std::copy(StudyTitles.begin(), StudyTitles.end(),
              std::copy(SiteAndMailTitles.begin(), SiteAndMailTitles.end(), titles.begin()));
    return titles;
}();

// The titles that cost nothing: the bill needs no rate for them. A lesson's
// lines are free, so that a lesson's bill is what it was without them.
inline constexpr auto FreeTitles = std::to_array<const char16_t *>({
    MailOpened, MailLinkFollowed, LessonPage, LessonRecord,
});

// Details: the adult site's answer, and what the dating site and the sign-up record.
inline constexpr char16_t Yes[] = u"はい";
inline constexpr char16_t No[] = u"いいえ";
inline constexpr char16_t Registered[] = u"登録した";

// A title as the bill and the teacher's desk show it. The titles of a
// lesson's mail and pages stay in the logs as the phones write them, so that
// logs already written read alike; three of them are shown in the words the
// rest of the program uses for them. Every other title as stored.
QString shownTitle(const QString &title);

}
