// Page templates: lines joined, placeholders filled, and the bytes of the page
// as it is written in code page 932.

#include "platform/Cp932.h"
#include "platform/FileCache.h"
#include "platform/TextFile.h"
#include "sites/GeneratedPage.h"
#include "sites/PageTemplate.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

class PageTemplateTest : public QObject
{
    Q_OBJECT

private slots:
    void fill_data();
    void fill();
    void join();
    void writtenBytes_data();
    void writtenBytes();
    void filledBytesAreThoseOfTheFilledText();
    void placeholderCharactersStayTheirOwn();
    void largeTemplate();
    void editedTemplateShowsAtTheNextLoad();
};

void PageTemplateTest::fill_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("filled");
    QTest::newRow("every occurrence") << u"a<!--p-->b<!--p-->c"_s << u"<!--p-->"_s << u"X"_s << u"aXbXc"_s;
    QTest::newRow("at both ends, side by side") << u"<!--p--><!--p-->b<!--p-->"_s << u"<!--p-->"_s << u"X"_s
                                                << u"XXbX"_s;
    QTest::newRow("absent") << u"abc"_s << u"<!--p-->"_s << u"X"_s << u"abc"_s;
    QTest::newRow("other letter case kept") << u"a<!--P-->"_s << u"<!--p-->"_s << u"X"_s << u"a<!--P-->"_s;
    QTest::newRow("inserted text is not scanned again") << u"<!--p-->|<!--p-->"_s << u"<!--p-->"_s << u"<!--p-->!"_s
                                                        << u"<!--p-->!|<!--p-->!"_s;
    QTest::newRow("a placeholder split by an insertion is not joined")
        << u"<!--<!--p-->p-->"_s << u"<!--p-->"_s << u""_s << u"<!--p-->"_s;
    QTest::newRow("empty text") << u"[<!--p-->]"_s << u"<!--p-->"_s << QString() << u"[]"_s;
    QTest::newRow("empty placeholder occurs nowhere") << u"abc"_s << QString() << u"X"_s << u"abc"_s;
    QTest::newRow("empty page") << QString() << u"<!--p-->"_s << u"X"_s << QString();
    QTest::newRow("beside double-byte characters") << u"表<!--p-->ソ"_s << u"<!--p-->"_s << u"ア"_s << u"表アソ"_s;
}

void PageTemplateTest::fill()
{
    QFETCH(QString, page);
    QFETCH(QString, placeholder);
    QFETCH(QString, text);
    QFETCH(QString, filled);
    QCOMPARE(PageTemplate::fill(page, placeholder, text), filled);
}

void PageTemplateTest::join()
{
    QCOMPARE(PageTemplate::join({"<p>", "a b", "</p>"}), QByteArray("<p>a b</p>"));
    QCOMPARE(PageTemplate::join({}), QByteArray());
}

// A template read from a file, its name and then its content placeholder
// filled, and the page converted to the bytes it is written in, its line end
// behind them: the expected bytes are those of filling each placeholder on the
// code page 932 bytes of the page.
void PageTemplateTest::writtenBytes_data()
{
    QTest::addColumn<QByteArray>("templateBytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QByteArray>("written");

    // ¥ and ‾ become "\" and "~", a character the code page lacks its reference,
    // and the content placeholder typed into the name is filled by the second fill.
    QTest::newRow("code page 932 on both sides of the placeholders")
        << Cp932::fromUnicode(u"<p>表<!--tavoroName-->ソ</p>\r\n<!--tavoroLAN-->ア<!--tavoroLAN-->ｱ"_s)
        << u"¥‾😀～ソ<!--tavoroLAN-->"_s << u"ｱｲｳ&lt;\\~\r\n"_s
        << QByteArray("<p>\x95\x5c\x5c~&#128512;\x81`\x83\x5c\xb1\xb2\xb3&lt;\x5c~\r\n\x83\x5c</p>"
                      "\xb1\xb2\xb3&lt;\x5c~\r\n\x83" "A\xb1\xb2\xb3&lt;\x5c~\r\n\xb1");
    // A lead byte without its trail byte is one broken character, and the
    // placeholder right behind it is still found.
    QTest::newRow("broken characters, a placeholder in capitals")
        << QByteArray("\x83<!--tavoroName-->\x83\r\n<!--tavoroLAN--><!--TAVOROLAN--><!--tavoroLAN-->") << u"Ā"_s
        << u"<tr>\r\n"_s << QByteArray("?&#256;?<tr>\r\n<!--TAVOROLAN--><tr>\r\n");
}

void PageTemplateTest::writtenBytes()
{
    QFETCH(QByteArray, templateBytes);
    QFETCH(QString, name);
    QFETCH(QString, content);
    QFETCH(QByteArray, written);

    const QTemporaryDir folder;
    const QString path = folder.filePath(u"page.html"_s);
    TextFile::rewrite(path, templateBytes);
    const QString named = PageTemplate::fill(PageTemplate::load(path), NamePlaceholder, name);
    // Filled as text, then converted; and filled straight into the bytes.
    QCOMPARE(generatedPageBytes(PageTemplate::fill(named, ContentPlaceholder, content)), written + "\r\n");
    QCOMPARE(generatedPageBytes(named, ContentPlaceholder, content), written + "\r\n");
}

// A page filled straight into its bytes has those of the page filled as text
// and then converted, over random pages and texts: placeholders side by side
// and at both ends, double-byte and half-width characters, markup, ¥ and ‾,
// pairs of surrogates (which the cuts around a placeholder may part) and lone
// ones, characters the code page lacks.
void PageTemplateTest::filledBytesAreThoseOfTheFilledText()
{
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    const QStringList pieces{ContentPlaceholder, ContentPlaceholder, NamePlaceholder, u"<tr>"_s, u"&amp;\"<>"_s,
                             u"掲示板"_s, u"ｱｲｳ"_s, u"¥‾~\\"_s, u"😀"_s, u"\U000E0067"_s, high, low, u"Ā€"_s,
                             u"\r\n"_s, u"abcdefghijk"_s};
    QRandomGenerator random(20261214);
    const auto randomText = [&](int most) {
        QString text;
        for (int n = int(random.bounded(most + 1)); n > 0; --n)
            text += pieces.at(random.bounded(int(pieces.size())));
        return text;
    };
    for (int round = 0; round < 2000; ++round) {
        const QString page = randomText(12);
        const QString text = randomText(4);
        const QByteArray expected = generatedPageBytes(PageTemplate::fill(page, ContentPlaceholder, text));
        QCOMPARE(generatedPageBytes(page, ContentPlaceholder, text), expected);
    }
}

// The fill finds a placeholder on the text, which finds what a search on the
// code page 932 bytes finds only while no other character becomes one of the
// placeholder's characters in code page 932.
void PageTemplateTest::placeholderCharactersStayTheirOwn()
{
    QString everyCharacter;
    for (char32_t code = 1; code <= 0xFFFF; ++code) {
        if (code != u'\n' && !QChar::isSurrogate(code))
            everyCharacter += QChar(code) + u'\n';
    }
    // No character's bytes hold a line feed, so the bytes split back by character.
    const QList<QByteArray> bytes = Cp932::fromUnicode(everyCharacter).split('\n');
    QCOMPARE(bytes.size(), everyCharacter.size() / 2 + 1);
    const QString placeholderCharacters = NamePlaceholder + ContentPlaceholder;
    for (qsizetype n = 0; n + 1 < bytes.size(); ++n) {
        const QChar character = everyCharacter.at(2 * n);
        if (bytes[n].size() == 1 && placeholderCharacters.contains(QLatin1Char(bytes[n].front())))
            QCOMPARE(character, QLatin1Char(bytes[n].front()));
    }
}

// A template of some megabytes holding the placeholder thousands of times,
// between double-byte text and the other placeholder: every occurrence filled,
// nothing else changed.
void PageTemplateTest::largeTemplate()
{
    const int occurrences = 5000;
    const QString filler = u"<td>掲示板の行です ソ表ア</td>"_s.repeated(40) + NamePlaceholder;
    const QString text = u"<b>ア</b>"_s;
    QString page = filler;
    QString expected = filler;
    for (int n = 0; n < occurrences; ++n) {
        page += ContentPlaceholder + filler;
        expected += text + filler;
    }
    const QString filled = PageTemplate::fill(page, ContentPlaceholder, text);
    QVERIFY(filled == expected);
    QCOMPARE(filled.count(text), occurrences);
    QCOMPARE(filled.count(NamePlaceholder), occurrences + 1);
}

// A teacher edits a template in the middle of a lesson, long after it was
// put there: the next page made from it is made from the edited one, also
// when the edit keeps the file's length.
void PageTemplateTest::editedTemplateShowsAtTheNextLoad()
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(u"fortune.html"_s);
    TextFile::rewrite(path, Cp932::fromUnicode(u"<h1>今日の運勢</h1>\r\n"_s));
    QThread::msleep(std::chrono::milliseconds(FileStamp::SettleTime).count() + 100);
    QCOMPARE(PageTemplate::load(path), u"<h1>今日の運勢</h1>"_s);

    TextFile::rewrite(path, Cp932::fromUnicode(u"<h1>明日の運勢</h1>\r\n"_s));
    QCOMPARE(PageTemplate::load(path), u"<h1>明日の運勢</h1>"_s);
}

QTEST_GUILESS_MAIN(PageTemplateTest)
#include "tst_pagetemplate.moc"
