// Pages that are only watched when they arrive: study pages are logged, the
// sign-up page prepares a mail to the spam responder and is logged.

#include "SitesPhone.h"

#include "shell/PhoneApplication.h"
#include "skins/SoftKey.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

// Opens pages without sending a form and checks what their arrival alone causes. studyPages visits
// a list of addresses and compares the titles in the log; signUpPage starts from different screens
// with a half-written mail and checks the mail panel and the log. Both build their phone from
// pages(), whose files all have the same neutral body, so the results can come only from the
// address.
class PageArrivalTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase() { preparePhoneApplication(QStringLiteral("携帯電話指導用ソフトTavoroLAN")); }

    void studyPages_data();
    void studyPages();
    void signUpPage_data();
    void signUpPage();
};

namespace {

// Makes one file for each path. A path listed twice gives the same content twice, so the "twice"
// row can pass its visits straight in.
QList<std::pair<QString, QByteArray>> pages(const QStringList &paths)
{
    QList<std::pair<QString, QByteArray>> files;
    for (const QString &path : paths)
        files.append({QStringLiteral("data/") + path, "<html><body><p>page</p></body></html>\r\n"});
    return files;
}

}

void PageArrivalTest::studyPages_data()
{
    QTest::addColumn<QStringList>("visits");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("one study page") << QStringList{"study/keisan2.html"} << QStringList{"計算パズル　初級"};
    QTest::newRow("twice, two lines") << QStringList{"study/rekisi3.html", "study/rekisi3.html"}
                                      << QStringList{"中学校歴史（明治～現代）", "中学校歴史（明治～現代）"};
    QTest::newRow("the star guide") << QStringList{"study/seiza.html"} << QStringList{"携帯★星座早見"};
    // The file name alone is not enough: outside the study folder nothing is logged.
    QTest::newRow("a study name outside the study folder") << QStringList{"extra/keisan1.html"} << QStringList{};
    // The known page comes first so that a title left over from it would show up as a second line.
    QTest::newRow("a study folder page of no known title, after a known one")
        << QStringList{"study/rika1.html", "study/quiz.html"} << QStringList{"中学校理科１年"};
}

void PageArrivalTest::studyPages()
{
    QFETCH(QStringList, visits);
    QFETCH(QStringList, titles);

    SitesPhone sites(pages(visits));
    for (const QString &visit : visits)
        sites.go(visit);

    QStringList logged;
    const QStringList lines = sites.logLines();
    for (const QString &line : lines.mid(1)) {
        const QStringList fields = line.split(u',');
        // Five fields in every record: the title is the fourth, and the fifth, the detail, must be
        // empty for a study page.
        QCOMPARE(fields.size(), 5);
        QCOMPARE(fields[4], QString());
        logged << fields[3];
    }
    // Comparing the whole list checks order and number too: two visits to one page need two lines.
    QCOMPARE(logged, titles);
}

void PageArrivalTest::signUpPage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<Screen>("from");
    QTest::addColumn<bool>("logged");
    QTest::newRow("in the risk folder, from the page") << "risk/send_spam_mail2.html" << Screen::Page << true;
    QTest::newRow("while reading mail") << "risk/send_spam_mail2.html" << Screen::Inbox << true;
    QTest::newRow("from the address panel") << "risk/send_spam_mail2.html" << Screen::AddressEntry << true;
    // The folder decides just the logging. The mail is prepared here as well, so every check on
    // the panel applies to this row too.
    QTest::newRow("outside the risk folder") << "ads/send_spam_mail2.html" << Screen::Page << false;
}

void PageArrivalTest::signUpPage()
{
    QFETCH(QString, page);
    QFETCH(Screen, from);
    QFETCH(bool, logged);

    SitesPhone sites(pages({page}));
    PhoneWindow &window = *sites.window;
    // isVisible is true only for widgets in a shown window, so the panel checks below depend on
    // this.
    window.show();
    reachScreen(window, from);
    // A draft is left in the fields so that the arrival has to overwrite it; with empty fields,
    // values merely added to them would pass unnoticed.
    PhoneUi(window).recipientEntry->setEditText(QStringLiteral("PC02"));
    PhoneUi(window).subjectEntry->setText(QStringLiteral("途中の題名"));

    sites.go(page);

    QCOMPARE(sessionOf(window).screen(), Screen::Compose);
    QVERIFY(PhoneUi(window).mailPanel->isVisible());
    QVERIFY(PhoneUi(window).addressPanel->isHidden());
    QCOMPARE(PhoneUi(window).browser->x(), 500);
    QCOMPARE(PhoneUi(window).recipientEntry->currentText(), QStringLiteral("spam_Mail"));
    QCOMPARE(PhoneUi(window).subjectEntry->text(), QStringLiteral("会員登録します"));
    QCOMPARE(PhoneUi(window).shownBody()->toPlainText(), QStringLiteral("メールを送ります"));
    QVERIFY(PhoneUi(window).leftSoftKey->isVisible());
    QCOMPARE(PhoneUi(window).leftSoftKey->text(), QStringLiteral("送信"));

    const QStringList lines = sites.logLines();
    // The first line, plus one record when the page lies in the risk folder.
    QCOMPARE(lines.size(), logged ? 2 : 1);
    if (logged)
        QVERIFY2(lines[1].endsWith(QStringLiteral(",無料会員登録,登録した")), qPrintable(lines[1]));
    QVERIFY(sites.phone.errors.isEmpty());
}

QTEST_MAIN(PageArrivalTest)
#include "tst_pagearrival.moc"
