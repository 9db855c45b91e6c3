/*
 * The inbox and outbox screens each map to a mail folder; other screens, Compose included, give
 * none.
 */
#include "phone/Screen.h"

std::optional<MailFolder> boxShownOn(Screen screen)
{
    if (screen == Screen::Inbox)
        return MailFolder::Inbox;
    if (screen == Screen::Outbox)
        return MailFolder::Outbox;
    return std::nullopt;
}
