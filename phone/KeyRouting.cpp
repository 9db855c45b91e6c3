/*
 * Maps a key and the screen it was pressed on to an action, without performing it or keeping any
 * state. The Net and Mail keys depend on the screen; the other four give one action everywhere, so
 * PhoneSession::deleteMail itself tells a box from other screens.
 */
#include "phone/KeyRouting.h"

#include <QtGlobal>

KeyAction actionFor(Screen screen, PhoneKey key)
{
    switch (key) {
    case PhoneKey::Net:
        switch (screen) {
        case Screen::Page:
            return KeyAction::ShowAddressEntry;
        case Screen::AddressEntry:
            return KeyAction::OpenTypedAddress;
        case Screen::MailMenu:
            return KeyAction::ShowPage;
        case Screen::Inbox:
        case Screen::Outbox:
        case Screen::Compose:
            return KeyAction::ShowMailMenu;
        }
        // The inner switches have no default, so a compiler can warn when a Screen is left out.
        break;
    case PhoneKey::Mail:
        switch (screen) {
        case Screen::Page:
        case Screen::AddressEntry:
            return KeyAction::OpenMailMenu;
        case Screen::MailMenu:
            return KeyAction::ShowMailPanel;
        case Screen::Inbox:
            return KeyAction::Reply;
        case Screen::Outbox:
            return KeyAction::ReEdit;
        case Screen::Compose:
            return KeyAction::SendComposed;
        }
        break;
    case PhoneKey::Up:
        return KeyAction::DeleteMail;
    case PhoneKey::Display:
        return KeyAction::OpenMailLink;
    case PhoneKey::Back:
        return KeyAction::GoBack;
    case PhoneKey::Forward:
        return KeyAction::GoForward;
    }
    // Arriving here is undefined behaviour, so each pair of key and screen must return above.
    Q_UNREACHABLE();
}
