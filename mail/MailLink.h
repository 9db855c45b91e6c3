#pragma once

#include <QChar>
#include <QString>
#include <optional>

// The address prefix that stands for the classroom data folder in mail links:
// a mail links to a page of the simulated sites by this prefix and the page's
// path inside the data folder, written with slashes.
inline constexpr QLatin1String VirtualSitePrefix("http://tavoro/");

namespace MailLink {

// The first link of a body: from the first "http://" (small letters) on, as
// long as each byte of its code page 932 form lies between '-' and '~'. So a
// blank, a line break, any Japanese character and the punctuation from '!' to
// ',' ('#', '%', '&', '+' among them) end it.
std::optional<QString> find(const QString &body);

// Where a link leads on this PC: the prefix, wherever it stands, becomes the
// data folder; where the path separator is a backslash, every slash becomes one.
QString toLocal(const QString &link, const QString &dataDir, QChar separator);

}
