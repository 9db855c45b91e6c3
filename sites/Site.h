#pragma once

// The simulated sites that answer a navigation with a page of their own.
enum class Site {
    NameFortune,
    BirthdayFortune,
    MailFortune,
    PhoneFortune,
    CompatibilityFortune,
    Board,
    AdultSite,
    DatingSite,
    Bill,
    NumberPage,
    LessonRecord,  // a lesson's record page (LessonPages::isRecordPage)
};
