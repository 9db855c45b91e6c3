#pragma once

#include "mail/MailFolder.h"

#include <optional>

// What the phone's screen shows.
enum class Screen {
    Page,          // the browser
    AddressEntry,  // the address panel
    MailMenu,      // the mail panel's views
    Inbox,
    Outbox,
    Compose,
};

// The box a screen shows, if any.
std::optional<MailFolder> boxShownOn(Screen screen);
