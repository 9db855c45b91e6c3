#pragma once

#include "platform/TextFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

// A log followed while it grows: each read hands over the lines appended
// since the last one, so that a long log is read once, not at every look.
// When the file was replaced or emptied since (a new lesson), the reader
// is told to forget what it has and is handed every line again.
class LogTail
{
public:
    // Reads the file at relativePath under folder on from where the last
    // read stopped, opened as TextFile::readLinesUnder opens it: no link is
    // followed below folder and nothing but a regular file is read. startOver
    // is called before any line when the lines handed so far are no longer
    // the file's; takeLine gets each complete line as readLines cuts it. A
    // last line without its end is held back until it is ended, and is
    // pendingLine() meanwhile; a line far longer than any phone writes is
    // passed over. AppError when the file cannot be read; the next read
    // then starts over.
    void readOn(const QString &folder, const QString &relativePath, const std::function<void()> &startOver,
                const std::function<void(QByteArrayView)> &takeLine);

    // The last line of the file as last read when it has no line end yet;
    // empty when there is none.
    QByteArrayView pendingLine() const { return m_pendingLine; }

    // The next read starts from the file's first line.
    void forget();

private:
    std::optional<TextFile::FileIdentity> m_identity;
    qint64 m_offset = 0;    // just after the last complete line handed over
    QByteArray m_seenTail;  // the bytes just before m_offset, as handed over
    QByteArray m_pendingLine;
    bool m_skippingLongLine = false;  // inside a line too long to be a phone's
};
