// The one-line form of typed text, which every record of the room uses: any
// text comes back from either stored form exactly as typed, a stored text is
// one line and holds only characters code page 932 has, a stored field never
// holds "#c", and any stored text decodes, escapes of characters included.

#include "FuzzInput.h"

#include "platform/Cp932.h"
#include "platform/OneLineText.h"

using namespace Qt::StringLiterals;

namespace {

// Whether the code page has every character of the text; a lone surrogate,
// no character, counts as had (it is written '?', as it is).
bool heldWhole(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            return false;
        if (!c.isSurrogate() && !Cp932::holds(c.unicode()))
            return false;
    }
    return true;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = utf16Of(bytesOf(data, size));
    const QString stored = OneLineText::encode(text);
    const QString field = OneLineText::encodeField(text);
    require(OneLineText::decode(stored) == text, "a stored text comes back as typed");
    require(OneLineText::decode(field) == text, "a stored field comes back as typed");
    for (const QString &line : {stored, field}) {
        require(!line.contains(u'\n') && !line.contains(u'\r'), "a stored text is one line");
        require(heldWhole(line), "a stored text holds only characters the code page has");
    }
    require(!field.contains(u"#c"_s), "a stored field never holds #c");
    const bool plain = !text.contains(QChar(0x1b)) && !text.contains(u'\n') && !text.contains(u'\r') && heldWhole(text);
    require(plain == (stored == text),
            "a text without line breaks, escapes and characters the code page lacks is stored as it is");
    require(OneLineText::decode(text).size() <= text.size(), "decoding never lengthens a text");
    return 0;
}
