// A mailbox line as another PC may have appended it: read whole, tested,
// its subject alone, and kept as a received mail, all alike; cut on its bytes
// where its text would be cut. And a mail's fields written into a line come
// back as they were typed.

#include "FuzzInput.h"

#include "mail/MailLine.h"
#include "mail/StoredMail.h"
#include "platform/Cp932.h"
#include "platform/OneLineText.h"

using namespace Qt::StringLiterals;

namespace {

// The mail of a line cut on its decoded text, as a reader of the text would.
std::optional<MailEntry> readAsText(QByteArrayView line)
{
    const QString text = Cp932::toUnicode(line);
    if (!text.contains(MailLine::Separator))
        return std::nullopt;
    QStringList fields;
    QStringView rest = text;
    for (qsizetype end; fields.size() < 5 && (end = rest.indexOf(MailLine::Separator)) >= 0;
         rest = rest.sliced(end + MailLine::Separator.size()))
        fields.append(OneLineText::decode(rest.first(end).toString()));
    // The body, or the field at which the separators ran out.
    fields.append(OneLineText::decode(rest.toString()));
    fields.resize(6);
    return MailEntry{fields[0], fields[2], fields[4], fields[5]};
}

void readLine(QByteArrayView line)
{
    const std::optional<MailEntry> mail = MailLine::read(line);
    require(mail.has_value() == MailLine::holdsMail(line), "holdsMail tells what read finds");
    require(mail == readAsText(line), "the bytes are cut where the text is");
    if (!mail) {
        require(MailLine::subjectOf(line).isEmpty(), "a line without a mail has no subject");
        return;
    }
    require(MailLine::subjectOf(line) == mail->subject, "subjectOf gives read's subject");
    // The buffer a poll read, the line somewhere inside it.
    const QByteArray buffer = "\r\n" + line.toByteArray() + "\r\n";
    const StoredMail stored(buffer, QByteArrayView(buffer).sliced(2, line.size()));
    require(stored.entry() == *mail && stored.subject() == mail->subject, "a received mail reads as its line");
}

// Whether every character of the text is one the code page lacks (stored
// escaped) or one it gives back as itself: a look-alike (〜, written as ～)
// does not come back as typed.
bool comesBackWhole(const QString &text)
{
    for (const char32_t character : text.toUcs4()) {
        const QString alone = QString::fromUcs4(&character, 1);
        if (Cp932::holds(character) && Cp932::toUnicode(Cp932::fromUnicode(alone)) != alone)
            return false;
    }
    return true;
}

// The input's pieces as a mail's fields. Only texts whose characters come
// back must come back whole.
void composeAndRead(QByteArrayView bytes)
{
    QStringList fields;
    for (const QByteArrayView piece : piecesOf(bytes, 6)) {
        const QString field = QString::fromUtf8(piece);
        if (!comesBackWhole(field))
            return;
        fields.append(field);
    }
    const QByteArray line = MailLine::compose(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
    require(!line.contains('\n') && !line.contains('\r'), "a mail is one line");
    require(MailLine::read(line) == MailEntry{fields[0], fields[2], fields[4], fields[5]},
            "a mail comes back as it was written");
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    readLine(bytesOf(data, size));
    composeAndRead(bytesOf(data, size));
    return 0;
}
