#pragma once

#include <QString>
#include <QUrl>

// The URL the browser loads for an address: a plain file path as that file,
// anything else as a user would have typed it. An address with nothing in it
// gives an empty URL, which loads nothing: the browser stays on its page.
QUrl browserUrl(const QString &address);
