#include "room/LogTail.h"

#include "platform/AppError.h"

#include <utility>

namespace {

// Bytes read at once: a log of hundreds of megabytes passes through this
// much memory, never all at once.
constexpr qint64 ChunkBytes = 1 << 20;

// How much of what was handed over last is compared at the next read: a
// file emptied and written again differs there in its time stamps, even
// when it has grown past the old end.
constexpr qint64 FingerprintBytes = 64;

// Far longer than any line a phone writes.
constexpr qsizetype LongestLineBytes = 16 << 20;

}

void LogTail::forget()
{
    m_identity.reset();
    m_offset = 0;
    m_seenTail.clear();
    m_pendingLine.clear();
    m_skippingLongLine = false;
}

void LogTail::readOn(const QString &folder, const QString &relativePath, const std::function<void()> &startOver,
                     const std::function<void(QByteArrayView)> &takeLine)
{
    try {
        TextFile::readSharedUnder(folder, relativePath, [&](const TextFile::SharedRead &file) {
            const qint64 end = file.size();
            // The bytes seen last before m_offset are read again with what
            // follows them: unchanged, the file is still the one followed.
            std::optional<QByteArray> read;
            if (m_identity && *m_identity == file.identity() && end >= m_offset) {
                read = file.readAt(m_offset - m_seenTail.size(), std::min(ChunkBytes, end - m_offset) + m_seenTail.size());
                if (read->startsWith(m_seenTail))
                    read->remove(0, m_seenTail.size());
                else
                    read.reset();
            }
            if (!read) {
                forget();
                m_identity = file.identity();
                startOver();
            }
            QByteArray unfinished;
            for (qint64 at = m_offset; at < end;) {
                const QByteArray bytes = read ? *std::exchange(read, std::nullopt) : file.readAt(at, std::min(ChunkBytes, end - at));
                if (bytes.isEmpty())
                    break;  // cut meanwhile: the next read sees it
                at += bytes.size();
                const QByteArray chunk = unfinished.isEmpty() ? bytes : unfinished + bytes;
                // The complete lines, cut as every reader cuts them.
                const qsizetype start = chunk.lastIndexOf('\n') + 1;
                const QList<QByteArrayView> lines = TextFile::linesOf(QByteArrayView(chunk).first(start));
                for (qsizetype line = m_skippingLongLine ? 1 : 0; line < lines.size(); ++line)
                    takeLine(lines.at(line));
                if (!lines.isEmpty())
                    m_skippingLongLine = false;
                unfinished = chunk.sliced(start);
                m_offset += start;
                const qsizetype handedOver = std::min<qsizetype>(start, FingerprintBytes);
                m_seenTail = m_seenTail.right(FingerprintBytes - handedOver) + chunk.sliced(start - handedOver, handedOver);
                if (unfinished.size() > LongestLineBytes) {
                    // No phone writes such a line: it is passed over, so that
                    // a file without line ends cannot fill the memory.
                    m_offset += unfinished.size();
                    m_seenTail = unfinished.right(FingerprintBytes);
                    unfinished.clear();
                    m_skippingLongLine = true;
                }
            }
            m_pendingLine = m_skippingLongLine ? QByteArray() : unfinished;
        });
    } catch (const AppError &) {
        forget();
        throw;
    }
}
