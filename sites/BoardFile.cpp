#include "sites/BoardFile.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"

namespace BoardFile {

void append(const QString &path, const QString &line)
{
    TextFile::appendLine(path, Cp932::fromUnicode(line));
}

BoardRules::Listing list(const QString &path)
{
    // One conversion for the whole file: a converter per line would cost more
    // than all the rest of the listing.
    return BoardRules::listing(Cp932::toUnicode(TextFile::readLines(path).join('\n')));
}

}
