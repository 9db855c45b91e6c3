// Cp932::toUnicode decodes by table; these compare it with iconv itself over
// every one- and two-byte input and over long streams, so that no text read
// from the classroom's files changes by a character.

#include "platform/Cp932.h"

#include <QRandomGenerator>
#include <QTest>

#include <cerrno>
#include <iconv.h>

using namespace Qt::StringLiterals;

namespace {

// The gap between the two ranges, A0 to DF, holds the half-width katakana, which are single bytes;
// 80, A0 and FD to FF start no pair either.
bool isLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// 7F is let through too. The decoder below asks this just for input iconv has refused, so a
// refused 81 7F counts as one pair and gives one '?'.
bool isTrailByte(unsigned char byte)
{
    return byte >= 0x40 && byte <= 0xFC;
}

// The decoding as iconv gives it: each sequence iconv refuses becomes '?' and
// the decoding goes on behind it, past a lead and trail byte together, past a
// single byte otherwise (a lead byte before a line end leaves the line end).
class IconvDecoder
{
public:
    IconvDecoder()
        : m_descriptor(iconv_open("UTF-8", "CP932"))
    {
        // Failure is (iconv_t)-1, not null. The test object holds this decoder as a member, so the
        // program ends here before its first test.
        if (m_descriptor == reinterpret_cast<iconv_t>(-1))
            qFatal("iconv cannot decode CP932");
    }
    ~IconvDecoder() { iconv_close(m_descriptor); }
    // Two objects with one descriptor would both close it.
    IconvDecoder(const IconvDecoder &) = delete;
    IconvDecoder &operator=(const IconvDecoder &) = delete;

    QString decode(const QByteArray &bytes) const
    {
        // A call without input puts the descriptor back to its initial state. It is shared by all
        // the tests, and input that broke off in one call must not affect the next.
        iconv(m_descriptor, nullptr, nullptr, nullptr, nullptr);
        QByteArray utf8;
        // iconv's parameter is not const, but it moves the pointer and leaves the bytes as they
        // are.
        char *in = const_cast<char *>(bytes.constData());
        size_t inLeft = bytes.size();
        char buffer[4096];
        while (inLeft > 0) {
            char *out = buffer;
            size_t outLeft = sizeof buffer;
            const size_t result = iconv(m_descriptor, &in, &inLeft, &out, &outLeft);
            const int error = errno;
            utf8.append(buffer, out - buffer);
            // A full buffer just needs another pass. A lead byte at the very end is reported as
            // incomplete input, not as E2BIG, so it goes on to the '?' below.
            if (result != static_cast<size_t>(-1) || error == E2BIG)
                continue;
            const auto lead = static_cast<unsigned char>(in[0]);
            // 85 40 41 gives '?' and A, as 40 goes with the refused lead byte; 81 0A gives '?' and
            // keeps the line feed. inLeft is looked at first, so in[1] is not read behind the last
            // byte.
            const bool pair = inLeft > 1 && isLeadByte(lead) && isTrailByte(static_cast<unsigned char>(in[1]));
            utf8.append('?');
            in += pair ? 2 : 1;
            inLeft -= pair ? 2 : 1;
        }
        // Decoded once at the end; each '?' was put between whole characters, so no UTF-8 sequence
        // is broken by it.
        return QString::fromUtf8(utf8);
    }

private:
    iconv_t m_descriptor;
};

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

}

class TestCp932Decoding : public QObject
{
    Q_OBJECT

private slots:
    void everyOneAndTwoByteInputAsIconv();
    void everyPairBeforeEachKindOfByteAsIconv();
    void edgeCasesAsIconv_data();
    void edgeCasesAsIconv();
    void longStreamsAsIconv_data();
    void longStreamsAsIconv();

private:
    // Made once and used by all the slots; decode() resets it, so their order does not matter.
    IconvDecoder m_iconv;
};

void TestCp932Decoding::everyOneAndTwoByteInputAsIconv()
{
    // The counters are int because an unsigned char would wrap from FF to 0 and the loop would not
    // end.
    for (int first = 0; first <= 0xFF; ++first) {
        const QByteArray single(1, char(first));
        QCOMPARE(Cp932::toUnicode(single), m_iconv.decode(single));
        for (int second = 0; second <= 0xFF; ++second) {
            const QByteArray pair = single + char(second);
            const QString decoded = Cp932::toUnicode(pair);
            const QString expected = m_iconv.decode(pair);
            // Compared by hand so that the message, with the bytes in hex, is built just on a
            // failure. QFAIL leaves the function at the first difference.
            if (decoded != expected)
                QFAIL(qPrintable(u"%1: \"%2\", iconv: \"%3\""_s.arg(hex(pair), decoded, expected)));
        }
    }
}

// A character decides where the next one starts: every two-byte start before
// a byte of each kind (end of line, text, single, lead, trail-only, refused).
void TestCp932Decoding::everyPairBeforeEachKindOfByteAsIconv()
{
    // The literals are split so that no hex escape runs into the next byte, and the length of 13
    // leaves out the closing NUL.
    const QByteArray nextBytes("\r\n" "A" "\xb1" "\x81" "\xe0" "\xfc" "\x40" "\x7f" "\x80" "\xa0" "\xfd" "\xff", 13);
    for (int first = 0; first <= 0xFF; ++first) {
        for (int second = 0; second <= 0xFF; ++second) {
            for (const char next : nextBytes) {
                // In 41 81 40 the last two bytes are a pair; in 81 81 40 the first two are, and 40
                // is '@'. Two-byte input alone cannot show where the third byte belongs.
                const QByteArray bytes = QByteArray(1, char(first)) + char(second) + next;
                const QString decoded = Cp932::toUnicode(bytes);
                const QString expected = m_iconv.decode(bytes);
                if (decoded != expected)
                    QFAIL(qPrintable(u"%1: \"%2\", iconv: \"%3\""_s.arg(hex(bytes), decoded, expected)));
            }
        }
    }
}

void TestCp932Decoding::edgeCasesAsIconv_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("lead byte alone") << QByteArray("\x82") << u"?"_s;
    QTest::newRow("lead byte at the end") << QByteArray("\x82\xa0\x82") << u"あ?"_s;
    QTest::newRow("lead byte before CR LF") << QByteArray("\x81\r\n") << u"?\r\n"_s;
    QTest::newRow("lead byte before LF") << QByteArray("\x81\n") << u"?\n"_s;
    // 81 can begin a pair and also end one, so the second 81 must not be taken for a new lead byte
    // that waits for the CR.
    QTest::newRow("lead byte as trail byte") << QByteArray("\x81\x81\r") << u"\uff1d\r"_s;
    QTest::newRow("unassigned pair then text") << QByteArray("\x85\x40" "AB") << u"?AB"_s;
    // 61 is the letter a, but behind a lead byte it is a trail byte and disappears with it into
    // the one '?'.
    QTest::newRow("unassigned pair with a trail that is a letter") << QByteArray("\xeb\x61" "b") << u"?b"_s;
    QTest::newRow("refused single bytes") << QByteArray("\x80\xa0\xfd\xfe\xff") << u"?????"_s;
    QTest::newRow("trail bytes alone are text") << QByteArray("\x40\x7e\x5c") << u"@~\\"_s;
    // Without the length of 4 the bytes would end at the NUL.
    QTest::newRow("NUL inside") << QByteArray("a\0\x82\xa0", 4) << u"a\0あ"_s;
    // Each lead byte has 188 trail bytes, 40 to FC without 7F. F9 FC is therefore number 9 × 188 +
    // 187 = 1879, hex 757, behind U+E000.
    QTest::newRow("user-defined area") << QByteArray("\xf0\x40\xf9\xfc") << u"\ue000\ue757"_s;
    QTest::newRow("mailbox line")
        << QByteArray("PC01#c#192.168.1.1#c#2026/12/14 9:00:00#c#PC00#c#\x98\x41\x97\x8d#c#\x96\xbe\x93\xfa")
        << u"PC01#c#192.168.1.1#c#2026/12/14 9:00:00#c#PC00#c#連絡#c#明日"_s;
}

void TestCp932Decoding::edgeCasesAsIconv()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    // iconv is held to the written text first, so a failure here points to iconv or the row and
    // one on the next line to Cp932.
    QCOMPARE(m_iconv.decode(bytes), text);
    QCOMPARE(Cp932::toUnicode(bytes), text);
}

void TestCp932Decoding::longStreamsAsIconv_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QByteArray allPairs;
    for (int first = 0; first <= 0xFF; ++first) {
        for (int second = 0; second <= 0xFF; ++second)
            allPairs += QByteArray(1, char(first)) + char(second);
    }
    QTest::newRow("all pairs in a row") << allPairs;
    // Leaving out the first byte changes which bytes can meet as a pair, as characters now start
    // from the other half of the stream.
    QTest::newRow("all pairs shifted by one") << allPairs.sliced(1);

    // Lead bytes often, so that pairs, broken pairs and line ends meet in
    // every order; the same seed every run.
    QRandomGenerator random(932);
    QByteArray mixed;
    for (int i = 0; i < 1 << 20; ++i) {
        // A quarter of the bytes lie between 81 and FC, a quarter are CR or LF, and the other half
        // may be any byte.
        const quint32 kind = random.bounded(4u);
        mixed += kind == 0 ? char(0x81 + random.bounded(0x7cu))
                 : kind == 1 ? "\r\n"[random.bounded(2u)]
                             : char(random.bounded(0x100u));
    }
    QTest::newRow("a megabyte of random bytes") << mixed;
}

void TestCp932Decoding::longStreamsAsIconv()
{
    QFETCH(QByteArray, bytes);

    const QString decoded = Cp932::toUnicode(bytes);
    const QString expected = m_iconv.decode(bytes);
    // The sizes come first because two numbers make a readable failure. QVERIFY then compares
    // without printing the long texts.
    QCOMPARE(decoded.size(), expected.size());
    QVERIFY(decoded == expected);
}

QTEST_APPLESS_MAIN(TestCp932Decoding)
#include "tst_cp932decoding.moc"
