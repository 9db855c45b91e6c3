// Plain rules of the phone shell: data-folder paths, browser addresses and
// the see-through outline of a body picture.

#include "shell/BrowserAddress.h"
#include "platform/DataFolder.h"
#include "skins/SkinOutline.h"

#include <QTest>

class ShellRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void dataFolderPaths_data();
    void dataFolderPaths();
    void browserUrl_data();
    void browserUrl();
    void outline();
};

void ShellRulesTest::dataFolderPaths_data()
{
    QTest::addColumn<QString>("workingDirectory");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("pc");
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<QString>("file");
    QTest::newRow("log") << "/srv/room" << "log" << "PC07" << "/srv/room/data/" << "/srv/room/data/log/log_PC07.dat";
    QTest::newRow("mailbox") << "/srv/room" << "mail_box" << "PC07" << "/srv/room/data/" << "/srv/room/data/mail_box/log_PC07.dat";
    QTest::newRow("no computer name") << "/srv/room" << "mail_log" << "" << "/srv/room/data/" << "/srv/room/data/mail_log/log_.dat";
    QTest::newRow("root directory kept as it is") << "/" << "log" << "PC07" << "//data/" << "//data/log/log_PC07.dat";
}

void ShellRulesTest::dataFolderPaths()
{
    QFETCH(QString, workingDirectory);
    QFETCH(QString, folder);
    QFETCH(QString, pc);
    QFETCH(QString, dataDir);
    QFETCH(QString, file);
    QCOMPARE(DataFolder::dataDirOf(workingDirectory), dataDir);
    QCOMPARE(DataFolder::perPcFile(dataDir, folder, pc), file);
}

void ShellRulesTest::browserUrl_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QUrl>("url");
    QTest::newRow("plain path") << "/srv/room/data/index.html" << QUrl("file:///srv/room/data/index.html");
    QTest::newRow("path with # and ?") << "/srv/a#b?c.html" << QUrl::fromLocalFile("/srv/a#b?c.html");
    QTest::newRow("path and Enter") << "/srv/room/data/index.html\r\n" << QUrl("file:///srv/room/data/index.html");
    QTest::newRow("file URL") << "file:///srv/room/data/x.html" << QUrl("file:///srv/room/data/x.html");
    QTest::newRow("line break inside") << "file:///srv/room/\r\ndata/x.html" << QUrl("file:///srv/room/data/x.html");
    QTest::newRow("web address") << "  example.org/page \n" << QUrl("http://example.org/page");
    QTest::newRow("empty") << "" << QUrl();
    QTest::newRow("only line breaks") << "\r\n\r\n" << QUrl();
}

void ShellRulesTest::browserUrl()
{
    QFETCH(QString, address);
    QFETCH(QUrl, url);
    QCOMPARE(::browserUrl(address), url);
}

void ShellRulesTest::outline()
{
    // A 6 x 4 body on a key-coloured ground, the key taken from the bottom-left pixel.
    const QColor key(0x80, 0x00, 0x00);
    QImage body(6, 4, QImage::Format_RGB32);
    body.fill(key);
    for (int x = 1; x < 4; ++x)
        for (int y = 1; y < 3; ++y)
            body.setPixelColor(x, y, QColor(0xff, 0xff, 0xfe));
    body.setPixelColor(5, 0, QColor(0x80, 0x00, 0x01));  // near the key is not the key

    QCOMPARE(SkinOutline::keyColour(body), key);

    const QImage keyed = SkinOutline::withGroundLeftOut(body);
    QCOMPARE(qAlpha(keyed.pixel(0, 0)), 0);
    QCOMPARE(keyed.pixel(2, 1), qRgb(0xff, 0xff, 0xfe));
    QCOMPARE(keyed.pixel(5, 0), qRgb(0x80, 0x00, 0x01));

    // The window is smaller than the picture: what lies beyond is cut off.
    const QRegion region = SkinOutline::bodyRegion(body, QSize(5, 4));
    QCOMPARE(region, QRegion(1, 1, 3, 2));
    const QRegion whole = SkinOutline::bodyRegion(body, QSize(6, 4));
    QVERIFY(whole.contains(QPoint(5, 0)));
    QVERIFY(!whole.contains(QPoint(0, 3)));
}

QTEST_MAIN(ShellRulesTest)
#include "tst_shellrules.moc"
