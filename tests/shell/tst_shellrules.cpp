// Plain rules of the phone shell: data-folder paths, browser addresses, the
// see-through outline of a body picture, and what each key does on each screen.

#include "phone/BrowserAddress.h"
#include "phone/KeyRouting.h"
#include "platform/DataFolder.h"
#include "skins/SkinOutline.h"

#include <QTest>

// Tests the shell's plain functions without starting a phone: each takes values and returns a
// result, so there is no fixture and no state shared between tests. All but outline() read their
// cases from a _data table and compare one call, or two for the paths, with the expected value.
// outline() paints a tiny picture and checks the colour key, the keyed picture and the region made
// from it. The registration here lets the folder enum be used as a column type.
Q_DECLARE_METATYPE(DataFolder::PerPcFolder)

class ShellRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void dataFolderPaths_data();
    void dataFolderPaths();
    void browserUrl_data();
    void browserUrl();
    void outline();
    void keyRouting_data();
    void keyRouting();
    void boxShown_data();
    void boxShown();
};

void ShellRulesTest::dataFolderPaths_data()
{
    QTest::addColumn<QString>("workingDirectory");
    QTest::addColumn<DataFolder::PerPcFolder>("folder");
    QTest::addColumn<QString>("pc");
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<QString>("file");
    using enum DataFolder::PerPcFolder;
    // The data folder is the working directory plus "/data/", and the file adds the folder's own
    // directory and "log_", the computer name and ".dat".
    QTest::newRow("log") << "/srv/room" << ActivityLog << "PC07" << "/srv/room/data/" << "/srv/room/data/log/log_PC07.dat";
    QTest::newRow("mailbox") << "/srv/room" << Mailbox << "PC07" << "/srv/room/data/" << "/srv/room/data/mail_box/log_PC07.dat";
    // An empty computer name is no error; it just leaves the name out, giving log_.dat.
    QTest::newRow("no computer name") << "/srv/room" << SentMail << "" << "/srv/room/data/" << "/srv/room/data/mail_log/log_.dat";
    // The working directory is not tidied up first, so "/" plus "/data/" keeps both slashes.
    QTest::newRow("root directory kept as it is") << "/" << ActivityLog << "PC07" << "//data/" << "//data/log/log_PC07.dat";
}

void ShellRulesTest::dataFolderPaths()
{
    QFETCH(QString, workingDirectory);
    QFETCH(DataFolder::PerPcFolder, folder);
    QFETCH(QString, pc);
    QFETCH(QString, dataDir);
    QFETCH(QString, file);
    QCOMPARE(DataFolder::dataDirOf(workingDirectory), dataDir);
    // perPcFile() gives a path relative to the data folder, so the expected folder is put in front
    // of it here.
    QCOMPARE(dataDir + DataFolder::perPcFile(folder, pc), file);
}

void ShellRulesTest::browserUrl_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QUrl>("url");
    QTest::newRow("plain path") << "/srv/room/data/index.html" << QUrl("file:///srv/room/data/index.html");
    // In a file path, # and ? are part of the name. Parsed as a URL, they would start a fragment
    // and a query, and the wrong file would be opened.
    QTest::newRow("path with # and ?") << "/srv/a#b?c.html" << QUrl::fromLocalFile("/srv/a#b?c.html");
    QTest::newRow("path and Enter") << "/srv/room/data/index.html\r\n" << QUrl("file:///srv/room/data/index.html");
    QTest::newRow("file URL") << "file:///srv/room/data/x.html" << QUrl("file:///srv/room/data/x.html");
    // Line breaks go from the middle of the address too, not only from its ends.
    QTest::newRow("line break inside") << "file:///srv/room/\r\ndata/x.html" << QUrl("file:///srv/room/data/x.html");
    // Surrounding blanks are dropped, and an address with neither a scheme nor a leading slash
    // becomes an http one.
    QTest::newRow("web address") << "  example.org/page \n" << QUrl("http://example.org/page");
    // Nothing to open gives an empty QUrl, not one that points at a folder or host.
    QTest::newRow("empty") << "" << QUrl();
    QTest::newRow("only line breaks") << "\r\n\r\n" << QUrl();
}

void ShellRulesTest::browserUrl()
{
    QFETCH(QString, address);
    QFETCH(QUrl, url);
    // The leading :: is needed because the test method of the same name hides the free function.
    QCOMPARE(::browserUrl(address), url);
}

void ShellRulesTest::outline()
{
    // A 6 x 4 body on a key-coloured ground, the key taken from the bottom-left pixel.
    const QColor key(0x80, 0x00, 0x00);
    QImage body(6, 4, QImage::Format_RGB32);
    body.fill(key);
    // Paints columns 1 to 3 of rows 1 and 2, which is the rectangle (1, 1, 3, 2) expected of the
    // region below.
    for (int x = 1; x < 4; ++x)
        for (int y = 1; y < 3; ++y)
            body.setPixelColor(x, y, QColor(0xff, 0xff, 0xfe));
    body.setPixelColor(5, 0, QColor(0x80, 0x00, 0x01));  // near the key is not the key

    QCOMPARE(SkinOutline::keyColour(body), key);

    const QImage keyed = SkinOutline::withGroundLeftOut(body);
    // The ground becomes fully transparent, while the next two pixels keep their colour and stay
    // opaque, as qRgb() sets full alpha.
    QCOMPARE(qAlpha(keyed.pixel(0, 0)), 0);
    QCOMPARE(keyed.pixel(2, 1), qRgb(0xff, 0xff, 0xfe));
    QCOMPARE(keyed.pixel(5, 0), qRgb(0x80, 0x00, 0x01));

    // The window is smaller than the picture: what lies beyond is cut off.
    const QRegion region = SkinOutline::bodyRegion(body, QSize(5, 4));
    // At a width of 5 only columns 0 to 4 remain, so the single pixel at (5, 0) is gone and the
    // region is one plain rectangle.
    QCOMPARE(region, QRegion(1, 1, 3, 2));
    const QRegion whole = SkinOutline::bodyRegion(body, QSize(6, 4));
    QVERIFY(whole.contains(QPoint(5, 0)));
    QVERIFY(!whole.contains(QPoint(0, 3)));
}

void ShellRulesTest::keyRouting_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<PhoneKey>("key");
    QTest::addColumn<KeyAction>("action");

    // Only the net and mail keys depend on the screen, so only their actions are listed for each
    // one.
    struct Row { const char *name; Screen screen; KeyAction net; KeyAction mail; };
    const Row screens[] = {
        {"page", Screen::Page, KeyAction::ShowAddressEntry, KeyAction::OpenMailMenu},
        {"address entry", Screen::AddressEntry, KeyAction::OpenTypedAddress, KeyAction::OpenMailMenu},
        {"menu", Screen::MailMenu, KeyAction::ShowPage, KeyAction::ShowMailPanel},
        {"inbox", Screen::Inbox, KeyAction::ShowMailMenu, KeyAction::Reply},
        {"outbox", Screen::Outbox, KeyAction::ShowMailMenu, KeyAction::ReEdit},
        {"compose", Screen::Compose, KeyAction::ShowMailMenu, KeyAction::SendComposed},
    };
    // Every screen gives six rows, one for each key: 6 x 6 = 36 in all.
    for (const Row &row : screens) {
        QTest::addRow("%s, net", row.name) << row.screen << PhoneKey::Net << row.net;
        QTest::addRow("%s, mail", row.name) << row.screen << PhoneKey::Mail << row.mail;
        // These keys do the same on every screen.
        QTest::addRow("%s, up", row.name) << row.screen << PhoneKey::Up << KeyAction::DeleteMail;
        QTest::addRow("%s, display", row.name) << row.screen << PhoneKey::Display << KeyAction::OpenMailLink;
        QTest::addRow("%s, back", row.name) << row.screen << PhoneKey::Back << KeyAction::GoBack;
        QTest::addRow("%s, forward", row.name) << row.screen << PhoneKey::Forward << KeyAction::GoForward;
    }
}

void ShellRulesTest::keyRouting()
{
    QFETCH(Screen, screen);
    QFETCH(PhoneKey, key);
    QFETCH(KeyAction, action);
    // Compared as numbers, so a failure prints the values of the two actions.
    QCOMPARE(int(actionFor(screen, key)), int(action));
}

void ShellRulesTest::boxShown_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<int>("box");  // -1: none
    QTest::newRow("page") << Screen::Page << -1;
    QTest::newRow("address entry") << Screen::AddressEntry << -1;
    QTest::newRow("menu") << Screen::MailMenu << -1;
    QTest::newRow("inbox") << Screen::Inbox << int(MailFolder::Inbox);
    QTest::newRow("outbox") << Screen::Outbox << int(MailFolder::Outbox);
    QTest::newRow("compose") << Screen::Compose << -1;
}

void ShellRulesTest::boxShown()
{
    QFETCH(Screen, screen);
    QFETCH(int, box);
    const std::optional<MailFolder> shown = boxShownOn(screen);
    // An empty optional is turned into -1 to match the table, which works as long as no MailFolder
    // has that value.
    QCOMPARE(shown ? int(*shown) : -1, box);
}

// No initMain() is needed here, as no browser is created.
QTEST_MAIN(ShellRulesTest)
#include "tst_shellrules.moc"
