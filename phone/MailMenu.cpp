/*
 * Keeps the menu's order in one array that both the captions and the index lookup follow, so an
 * index names the row whose caption stands there.
 */
#include "phone/MailMenu.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// A row missing here is neither listed nor found by its index.
constexpr std::array Rows{MailMenuRow::Inbox, MailMenuRow::Outbox, MailMenuRow::Compose};

}

namespace MailMenu {

QString caption(MailMenuRow row)
{
    switch (row) {
    case MailMenuRow::Inbox: return u"メール受信 Box"_s;
    case MailMenuRow::Outbox: return u"メール送信 Box"_s;
    case MailMenuRow::Compose: return u"新規メール作成"_s;
    }
    return QString();
}

QStringList captions()
{
    QStringList texts;
    for (MailMenuRow row : Rows)
        texts.append(caption(row));
    return texts;
}

std::optional<MailMenuRow> rowAt(int index)
{
    // Index 1 gives Outbox; -1 and 3 give none.
    if (index < 0 || index >= int(Rows.size()))
        return std::nullopt;
    return Rows.at(std::size_t(index));
}

}
