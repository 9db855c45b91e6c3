#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The rows of the mail menu, in the order it lists them.
enum class MailMenuRow { Inbox, Outbox, Compose };

namespace MailMenu {

QString caption(MailMenuRow row);

// Every row's caption, top to bottom.
QStringList captions();

// The row a list index stands for; none for an index outside the menu.
std::optional<MailMenuRow> rowAt(int index);

}
