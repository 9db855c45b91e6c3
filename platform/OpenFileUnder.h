#pragma once

#include "platform/FileDescriptor.h"

#include <QString>

enum class FileAccess { Read, ReadWrite };

// Opens the regular file at relativePath under folder, for a program that
// reads what others may have put there (the teacher's tools in a room's data
// folder, which every pupil account can write into):
// - folder itself is taken as given, a link or a mount point included; below
//   it no link is followed, neither a folder on the way nor the file itself,
//   wherever the link points;
// - only a regular file is opened: a folder, a named pipe, a device or a
//   socket is refused without ever being waited for;
// - relativePath is "/"-separated; "." and empty parts are skipped, ".." is
//   refused.
// Returns the caller's descriptor: blocking, at the file's start, closed on
// exec, no lock taken. Throws AppError
//   ファイル "<folder/relativePath>" を読み込めません: <reason>
// whose reason names what is there: "\"/tmp/x\" を指すリンクです",
// "名前付きパイプです", "デバイスです", "ソケットです", "フォルダーです"; for a
// part of the way, "\"<that part>\" は \"/tmp/x\" を指すリンクです" and the like;
// else the system's reason ("ファイルまたはフォルダーが見つかりません", ...).
FileDescriptor openFileUnder(const QString &folder, const QString &relativePath, FileAccess access);
