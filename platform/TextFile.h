#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The three ways the program opens a shared file. Each call opens, works and
// closes, also on failure. While one program writes a file no other may open
// it; readers may share it. A conflict fails at once, it never waits. Every
// failure throws AppError naming the file and the reason.
namespace TextFile {

// Appends line + CR LF in one write; the file must exist. A last line left
// without its end (a file edited by hand) is ended first, so that the new line
// never joins it.
void appendLine(const QString &path, const QByteArray &line);

// Creates the file, or empties it, and writes content as given.
void rewrite(const QString &path, const QByteArray &content);

// Every line of an existing file: a line ends at LF and loses a CR before it;
// a last line without LF counts when it is not empty.
QList<QByteArray> readLines(const QString &path);

// Every line of an existing file, as readLines, leaving the file holding one
// empty line (CR LF). Reading and emptying are one step that no other program
// can write into: a line appended before it is taken, one appended after it
// stays for the next call.
QList<QByteArray> takeLines(const QString &path);

// Creates the file holding content when nothing exists at path; returns false
// and leaves an existing file untouched. Folders are never created.
bool createIfMissing(const QString &path, const QByteArray &content);

// Hands every byte of an existing file to keep, then leaves the file holding
// one empty line (CR LF), both under one exclusive lock: a line appended at
// that moment is either among the bytes kept or in the emptied file. When
// keep throws, the file stays as it was.
void takeContent(const QString &path, const std::function<void(const QByteArray &)> &keep);

}
