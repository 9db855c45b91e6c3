#pragma once

#include "platform/AppError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The three ways the program opens a shared file. Each call opens, works and
// closes, also on failure. While one program writes a file no other may open
// it; readers may share it. A file another program holds is waited for, a
// little longer at each try, for about two seconds in all; only then the call
// fails as "used by another program". Every failure throws AppError naming the
// file and the reason. A file a call creates takes the permission bits of its
// folder less the execute bits, whatever the umask, so that every account of
// the room can write it.
namespace TextFile {

// Appends line + CR LF in one write; the file must exist. A last line left
// without its end (a file edited by hand) is ended first, so that the new line
// never joins it.
void appendLine(const QString &path, const QByteArray &line);

// Appends every line, each + CR LF, with one open, one lock, one write and one
// close, as appendLine does for one line. A write the file refuses in part
// (a full disk) is cut back under the same lock: the file keeps exactly what
// it held. No lines, no change: the file is not opened.
void appendLines(const QString &path, const QList<QByteArray> &lines);

// As appendLines, for lines already joined: wholeLines is every line with its
// CR LF, written as given. Nothing to write, no change.
void appendWholeLines(const QString &path, QByteArrayView wholeLines);

// Creates the file, or writes over it and cuts it to the content's length, so
// that it holds content as given. A write that fails leaves the file empty,
// never holding part of the content nor part of what it held.
void rewrite(const QString &path, const QByteArray &content);

// Puts a file holding content at path in one step: written whole under a
// name of its own beside it, then renamed over what path held. A reader finds
// the old file or the new one, never part of either, also when the writer
// stops half-way; the new file takes its folder's bits as a created one does.
// Throws, with path as it was, when the file cannot be written or renamed.
void replace(const QString &path, const QByteArray &content);

// Every line of an existing file: a line ends at LF and loses a CR before it;
// a last line without LF counts when it is not empty.
QList<QByteArray> readLines(const QString &path);

// Every byte of an existing file, read as readLines reads it; linesOf cuts
// them into its lines. A reader that takes the lines one by one makes no
// copy of each.
QByteArray readContent(const QString &path);

// As readLines, for a file that others may have put at relativePath under
// folder: opened by openFileUnder, so that no link below folder is followed
// and nothing but a regular file is read.
QList<QByteArray> readLinesUnder(const QString &folder, const QString &relativePath);

// The lines of a file's content as readLines cuts them, as views into it.
QList<QByteArrayView> linesOf(QByteArrayView content);

// What takeLines took out of a file.
struct TakenLines
{
    // The file's bytes as they were; linesOf cuts them as readLines would.
    QByteArray content;
    // Set when the lines had already left the file but writing its one empty
    // line failed (a network share may tell only on closing): the lines are
    // still to be kept, and this error shown after that.
    std::optional<AppError> emptyingFailed;
};

// Every byte of an existing file, leaving the file holding one empty line
// (CR LF). Reading and emptying are one step that no other program
// can write into: a line appended before it is taken, one appended after it
// stays for the next call. Failing before the file is emptied, it throws and
// the lines stay in the file.
TakenLines takeLines(const QString &path);

// Creates the file holding content when nothing exists at path; returns false
// and leaves an existing file untouched. Folders are never created. A file
// whose content cannot be written whole is removed again.
bool createIfMissing(const QString &path, const QByteArray &content);

// Hands every byte of an existing file to keep, then leaves the file holding
// one empty line (CR LF), both under one exclusive lock: a line appended at
// that moment is either among the bytes kept or in the emptied file. When
// keep throws, the file stays as it was.
void takeContent(const QString &path, const std::function<void(const QByteArray &)> &keep);

// As takeContent, for a file that others may have put at relativePath under
// folder: opened by openFileUnder, so that no link below folder is followed
// and nothing but a regular file is read or emptied.
void takeContentUnder(const QString &folder, const QString &relativePath,
                      const std::function<void(const QByteArray &)> &keep);

// Which file a path led to: the same identity means the same file, even
// when it has been emptied since.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

// An existing file opened for reading under a shared lock, for a reader that
// takes only part of it, such as a log followed while it grows.
class SharedRead
{
public:
    virtual ~SharedRead() = default;
    virtual FileIdentity identity() const = 0;
    virtual qint64 size() const = 0;
    // Up to length bytes from offset; fewer only at the file's end.
    virtual QByteArray readAt(qint64 offset, qint64 length) const = 0;
};

// Opens the file at relativePath under folder as readLinesUnder does and
// hands it to visit, the shared lock held until visit returns: the
// program's writers wait meanwhile, so the file keeps its size. Failures are
// told as readLinesUnder tells them.
void readSharedUnder(const QString &folder, const QString &relativePath,
                     const std::function<void(const SharedRead &)> &visit);

}
