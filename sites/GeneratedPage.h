#pragma once

#include "platform/ActivityLog.h"
#include "platform/DataFolder.h"
#include "platform/RoomPc.h"

#include <QByteArray>
#include <QString>
#include <optional>

// What a simulated site made in place of the page asked for: the page of
// this PC's own in the data folder, the bytes written there, and the line it
// logs.
struct GeneratedPage
{
    QString path;
    QByteArray bytes;
    std::optional<LogEntry> log;
};

// The PC's generated page of the site in the folder (DataFolder::generatedPage).
QString generatedPagePath(const RoomPc &pc, DataFolder::SiteFolder folder);

// The bytes a generated page is written in: its HTML in code page 932 and a
// line end, made in one buffer. A character the code page lacks (only typed
// text brings one) is written as its character reference, which the browser
// shows as the character.
QByteArray generatedPageBytes(const QString &html);

// The bytes of the page whose HTML is html with every occurrence of the
// placeholder filled with the text, made without that HTML as one text.
QByteArray generatedPageBytes(const QString &html, const QString &placeholder, const QString &text);
