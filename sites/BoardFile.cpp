/*
 * Stores a line as code page 932 and hands the file's undecoded bytes to the listing.
 */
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
    return BoardRules::listing(TextFile::readContent(path));
}

}
