#include "room/LogTail.h"

#include "platform/AppError.h"

namespace {

// Bytes read at once: a log of hundreds of megabytes passes through this
// much memory, never all at once.
constexpr qint64 ChunkBytes = 1 << 20;

// How much of the start and of the end of what was handed over is compared
// at the next read: a file emptied and written again differs there in its
// time stamps, even when it has grown past the old end.
constexpr qint64 FingerprintBytes = 64;

// Far longer than any line a phone writes.
constexpr qsizetype LongestLineBytes = 16 << 20;

}

void LogTail::forget()
{
    m_identity.reset();
    m_offset = 0;
    m_seenHead.clear();
    m_seenTail.clear();
    m_pendingLine.clear();
    m_skippingLongLine = false;
}

bool LogTail::stillHolds(const TextFile::SharedRead &file) const
{
    return m_identity && *m_identity == file.identity() && file.size() >= m_offset
        && file.readAt(0, m_seenHead.size()) == m_seenHead
        && file.readAt(m_offset - m_seenTail.size(), m_seenTail.size()) == m_seenTail;
}

void LogTail::readOn(const QString &path, const std::function<void()> &startOver,
                     const std::function<void(QByteArrayView)> &takeLine)
{
    try {
        TextFile::readShared(path, [&](const TextFile::SharedRead &file) {
            if (!stillHolds(file)) {
                forget();
                m_identity = file.identity();
                startOver();
            }
            // What is read next always starts at m_offset: the bytes of a
            // line not ended yet are read again with what follows them.
            const qint64 end = file.size();
            QByteArray unfinished;
            for (qint64 at = m_offset; at < end;) {
                const QByteArray read = file.readAt(at, std::min(ChunkBytes, end - at));
                if (read.isEmpty())
                    break;  // cut meanwhile: the next read sees it
                at += read.size();
                const QByteArray chunk = unfinished + read;
                qsizetype start = 0;
                for (qsizetype lineEnd; (lineEnd = chunk.indexOf('\n', start)) >= 0; start = lineEnd + 1) {
                    const bool carriageReturn = lineEnd > start && chunk.at(lineEnd - 1) == '\r';
                    if (!m_skippingLongLine)
                        takeLine(QByteArrayView(chunk).sliced(start, lineEnd - start - (carriageReturn ? 1 : 0)));
                    m_skippingLongLine = false;
                }
                unfinished = chunk.sliced(start);
                m_offset += start;
                if (unfinished.size() > LongestLineBytes) {
                    // No phone writes such a line: it is passed over, so that
                    // a file without line ends cannot fill the memory.
                    m_offset += unfinished.size();
                    unfinished.clear();
                    m_skippingLongLine = true;
                }
            }
            m_pendingLine = m_skippingLongLine ? QByteArray() : unfinished;
            const qint64 head = std::min(FingerprintBytes, m_offset);
            if (m_seenHead.size() < head)
                m_seenHead = file.readAt(0, head);
            m_seenTail = file.readAt(m_offset - head, head);
        });
    } catch (const AppError &) {
        forget();
        throw;
    }
}
