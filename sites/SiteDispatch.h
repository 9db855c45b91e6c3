#pragma once

#include <QString>
#include <optional>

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
};

// The site that takes over a navigation to this address, tested in a fixed
// order so that an address naming two sites goes to the earlier one.
std::optional<Site> siteFor(const QString &url);
