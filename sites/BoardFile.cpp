#include "sites/BoardFile.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"

#include <QFile>

namespace BoardFile {

namespace {

// A board file edited by hand may end without a line end, and a post
// appended to it would join its last line. Peeked at before the append: a
// post another PC appends in between only leaves an empty line, which is no
// post.
bool endsInsideALine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    char last = '\n';
    return file.seek(file.size() - 1) && file.getChar(&last) && last != '\n';
}

}

void append(const QString &path, const QString &line)
{
    const QByteArray stored = Cp932::fromUnicode(line);
    TextFile::appendLine(path, endsInsideALine(path) ? "\r\n" + stored : stored);
}

BoardRules::Listing list(const QString &path)
{
    // One conversion for the whole file: a converter per line would cost more
    // than all the rest of the listing.
    return BoardRules::listing(Cp932::toUnicode(TextFile::readLines(path).join('\n')));
}

}
