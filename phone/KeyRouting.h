#pragma once

#include "phone/Screen.h"

// The keys of the phone that act by what the screen shows. A soft key of the
// mail panel counts as the key it stands for.
enum class PhoneKey {
    Net,      // i-net, the address panel's key and the right soft key
    Mail,     // Mail and the left soft key
    Up,       // the up key and the delete soft key
    Display,  // 表示 and the display soft key
    Back,
    Forward,
};

enum class KeyAction {
    ShowAddressEntry,  // the address panel, offering the address last entered
    OpenTypedAddress,  // the page of the typed address
    ShowPage,          // back to the page, nothing loaded
    ShowMailMenu,      // from a view of the mail panel to its menu
    OpenMailMenu,      // from the page: poll, then the menu
    ShowMailPanel,     // the menu stays
    Reply,             // a new mail to the sender of the selected mail
    ReEdit,            // a new mail like the selected sent one
    SendComposed,      // send the new mail, then the menu
    DeleteMail,        // the selected mail, in a box
    OpenMailLink,      // the page of the link last found in a mail
    GoBack,
    GoForward,
};

// What a key does on a screen.
KeyAction actionFor(Screen screen, PhoneKey key);
