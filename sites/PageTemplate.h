#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The two placeholders a template may hold, each an HTML comment.
inline const QString NamePlaceholder = QStringLiteral("<!--tavoroName-->");
inline const QString ContentPlaceholder = QStringLiteral("<!--tavoroLAN-->");

// Pages made from the templates of the data folder, worked on in code page 932
// so that every PC of a room makes the same bytes.
namespace PageTemplate {

// A template's lines joined with nothing between them.
QByteArray join(const QList<QByteArray> &lines);

// Every occurrence of the placeholder replaced by the text. The scan goes on
// behind each inserted text, so an inserted text is never scanned again, and a
// placeholder never matches inside a double-byte character.
QByteArray fill(const QByteArray &page, const QByteArray &placeholder, const QByteArray &text);

// The same on text, each part taken through code page 932.
QString fill(const QString &page, const QString &placeholder, const QString &text);

// The template at path, its lines joined; throws AppError when it cannot be read.
QString load(const QString &path);

}
