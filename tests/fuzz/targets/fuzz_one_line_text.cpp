// The one-line form of typed text, which every record of the room uses: any
// text comes back from either stored form exactly as typed, a stored text is
// one line, a stored field never holds "#c", and any stored text decodes.

#include "FuzzInput.h"

#include "platform/OneLineText.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = utf16Of(bytesOf(data, size));
    const QString stored = OneLineText::encode(text);
    const QString field = OneLineText::encodeField(text);
    require(OneLineText::decode(stored) == text, "a stored text comes back as typed");
    require(OneLineText::decode(field) == text, "a stored field comes back as typed");
    for (const QString &line : {stored, field})
        require(!line.contains(u'\n') && !line.contains(u'\r'), "a stored text is one line");
    require(!field.contains(u"#c"_s), "a stored field never holds #c");
    const bool plain = !text.contains(QChar(0x1b)) && !text.contains(u'\n') && !text.contains(u'\r');
    require(plain == (stored == text), "a text without line breaks and escapes is stored as it is");
    require(OneLineText::decode(text).size() <= text.size(), "decoding never lengthens a text");
    return 0;
}
