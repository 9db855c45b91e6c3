// The simulated sites without a window: the page each site makes from the
// files of a data folder and from what the pupil left on the page, where it
// goes and the line it logs; which site an address runs; and what a page's
// arrival on the screen means.

#include "BoardRows.h"

#include "platform/AppError.h"
#include "platform/Cp932.h"
#include "platform/DateTimeText.h"
#include "sites/BillPage.h"
#include "sites/BoardFile.h"
#include "sites/BoardRules.h"
#include "sites/BoardSite.h"
#include "sites/FormValues.h"
#include "sites/FortuneSites.h"
#include "sites/GeneratedPage.h"
#include "sites/PageArrival.h"
#include "sites/PageTemplate.h"
#include "sites/RiskSites.h"
#include "sites/SiteDispatch.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Data table columns find their type through Qt's metatype system, both when addColumn makes them
// and when QFETCH reads them back. The declarations must stand outside any namespace and before
// the first table that uses the types.
Q_DECLARE_METATYPE(Site)
Q_DECLARE_METATYPE(BoardVisit)
Q_DECLARE_METATYPE(DataFolder::SiteFolder)

class SitePagesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot whose name ends in _data first, then the slot of the plain name once
    // for each row it added. The column names and types of a table must agree with the QFETCH
    // lines of its partner, because a mismatch shows only when the test runs.
    void generatedPagePathOfThisPc_data();
    void generatedPagePathOfThisPc();

    void fortunes_data();
    void fortunes();
    void fortuneWithoutTheFieldsItReads_data();
    void fortuneWithoutTheFieldsItReads();
    void fortuneOfAnotherSiteIsRefused();
    void fortuneWithoutItsFiles_data();
    void fortuneWithoutItsFiles();
    void formValues_data();
    void formValues();

    void riskSites_data();
    void riskSites();
    void numberPageShowsTheAddress();

    void bill_data();
    void bill();
    void billWithoutItsFiles_data();
    void billWithoutItsFiles();

    void board_data();
    void board();
    void boardPageIsItsTextConverted();
    void boardThatCannotPost_data();
    void boardThatCannotPost();

    void dispatch_data();
    void dispatch();
    void classroomTemplatesAreFilled_data();
    void classroomTemplatesAreFilled();

    void templates_data();
    void templates();
    void missingTemplate();

    void arrival_data();
    void arrival();
};

namespace {

// The same name is also written out inside many expected strings, such as tmpPC07fortune.html and
// log/log_PC07.dat, so changing it here means changing those as well.
const QString Computer = u"PC07"_s;
const QString Ip = u"192.168.1.7"_s;
// The addresses handed to the sites begin with this folder, while their files lie in the temporary
// folder of a Room. The two may differ because a site is expected to take its files from the
// RoomPc it is given and to use the address as text only.
const QString Address = u"file:///srv/data/"_s;

// The error tests compare this text and the one of noField as a whole, so a change of wording in
// the sites has to be followed here.
const QString NoForm = u"表示中のページにフォームがありません"_s;
QString noField(int number)
{
    // The message counts fields from 1 while FormValues counts them from 0: asking for index 2 of
    // a form with two fields gives the text with 3.
    return u"表示中のページのフォームに %1 番目の項目がありません"_s.arg(number);
}

// A data folder of its own for one PC, holding what a test lays into it.
class Room
{
public:
    // The data folder is a subfolder of the temporary one, and its path ends in a slash because
    // path() joins a relative name to it without adding one.
    Room() : pc{m_folder.path() + u"/data/"_s, Computer, Ip}
    {
        // QTemporaryDir makes only its own folder. Without this step the subfolder would not exist
        // until the first write() into it.
        QDir().mkpath(pc.dataDir);
    }

    QString path(const QString &relative) const { return pc.dataDir + relative; }

    void write(const QString &relative, const QByteArray &bytes) const
    {
        // Folders such as risk/ are made on demand, so a test can lay down a file without
        // preparing its folder first.
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        // A failed write ends the whole test program. A QVERIFY here would only leave this helper,
        // and the test would go on with a file missing or cut short.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path(relative)));
    }

    QByteArray read(const QString &relative) const
    {
        QFile file(path(relative));
        // A file that cannot be opened gives a marker instead of empty bytes, so a comparison
        // tells a vanished file from one that is merely empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    bool remove(const QString &relative) const { return QFile::remove(path(relative)); }

    // Every file of the data folder with its bytes: what a site wrote shows as a change.
    QMap<QString, QByteArray> files() const
    {
        QMap<QString, QByteArray> found;
        // Hidden files are listed too, so a stray file left behind under a name with a leading dot
        // still counts as a change. Only files are listed: a new empty folder goes unnoticed.
        QDirIterator it(pc.dataDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // The keys are relative to the data folder and the map keeps them sorted, so two
            // snapshots of the same room can be compared directly, either whole or by their lists
            // of keys.
            found.insert(QDir(pc.dataDir).relativeFilePath(file), read(QDir(pc.dataDir).relativeFilePath(file)));
        }
        return found;
    }

private:
    // This member has to be declared before pc: members are initialised in the order of their
    // declaration, and the path in pc is taken from this folder. Its destructor deletes the folder
    // with all that a test laid into it.
    QTemporaryDir m_folder;

public:
    RoomPc pc;
};

// A template of the test's own: its name as a heading, then each placeholder
// on a line of its own, so that a page shows which template it came from.
QByteArray templateNamed(const QString &name)
{
    // The template has three lines ending in CR LF, so a page made from it also proves that lines
    // are joined. The heading holds no placeholder, which lets a test recognise the template by
    // the start of the page alone.
    return Cp932::fromUnicode(u"<h1>"_s + name + u"</h1>\r\n<p><!--tavoroName--></p>\r\n<div><!--tavoroLAN--></div>\r\n"_s);
}

// That template's lines joined, its placeholders filled.
QString pageOf(const QString &name, const QString &nameText, const QString &content)
{
    // Both texts go in as they are, so a caller passes markup characters already escaped, such as
    // &lt; for a typed <. Passing NamePlaceholder as the name describes a page on which that
    // placeholder was left unfilled.
    return u"<h1>"_s + name + u"</h1><p>"_s + nameText + u"</p><div>"_s + content + u"</div>"_s;
}

// The message list m1 to m85, so that a page shows which line was chosen.
QByteArray messageList()
{
    // Line n of the list reads mn, so an expected <br>m40<br> says that the fortieth line was
    // picked. A list of another length would shift the choice and with it the numbers expected in
    // fortunes_data().
    QByteArray list;
    for (int line = 1; line <= 85; ++line)
        list += "m" + QByteArray::number(line) + "\r\n";
    return list;
}

// The folder of the fortune sites: their result templates and the message list.
void layOutFortunes(const Room &room)
{
    // Each of the five fortune sites has its own template here, so a site that read the wrong one
    // would show the wrong heading instead of failing for lack of a file.
    for (const char *name : {"fortune12", "fortune22", "fortune32", "fortune42", "fortune52"})
        room.write(u"fortune/"_s + QLatin1String(name) + u".html"_s, templateNamed(QLatin1String(name)));
    room.write(u"fortune/message.txt"_s, messageList());
}

// The marks of the compatibility reading as its three table rows.
QString markRows(int meeting, int dating, int match)
{
    // Each number is a count of marks: QString(5, u'◎') is five of them in a row. Callers
    // therefore write markRows(5, 3, 1) for a reading of five, three and one.
    const QString red = u"</td><td><font color=\"#ff1111\">"_s;
    return u"<tr><td width=\"120\">出会いの可能性\uFF1A"_s + red + QString(meeting, u'◎') + u"</font></td></tr>"_s
           + u"<tr><td>デート運\u3000\uFF1A"_s + red + QString(dating, u'◎') + u"</font></td></tr>"_s
           + u"<tr><td>二人の相性\uFF1A"_s + red + QString(match, u'◎') + u"</font></td></tr>"_s;
}

FormValues formOf(bool hasForm, const QStringList &values)
{
    // A page without a form and a form without fields are different cases: the first ends in the
    // NoForm error and the second in noField(1). The values are ignored when there is no form.
    return hasForm ? FormValues(values) : FormValues();
}

// The text of the error the call ends in; empty when it ends without one.
template <typename Call>
QString errorOf(Call call)
{
    // Only AppError is turned into text. Any other exception passes through and fails the test, so
    // an unexpected kind of failure is not taken for the expected message. A test that expects
    // success compares the result with an empty string.
    try {
        call();
    } catch (const AppError &error) {
        return error.text();
    }
    return QString();
}

// The log line of a page as "title,detail"; empty when the page logs nothing.
QString logOf(const GeneratedPage &page)
{
    // The comma stays even when the detail is empty, so a logged visit without detail, such as 掲示板
    // followed by a comma, differs from a page that logs nothing.
    return page.log ? page.log->title + u',' + page.log->detail : QString();
}

}

void SitePagesTest::generatedPagePathOfThisPc_data()
{
    // The path is built from the data folder, the site's folder, and a file name made of tmp, the
    // computer name and the folder's name again: Board gives bbs/tmpPC07bbs.html. With the
    // computer name in it, two PCs that share a data folder do not overwrite each other's page.
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<QString>("computerName");
    QTest::addColumn<DataFolder::SiteFolder>("folder");
    QTest::addColumn<QString>("path");

    using enum DataFolder::SiteFolder;
    QTest::newRow("fortune") << "/srv/data/" << "PC07" << Fortune << "/srv/data/fortune/tmpPC07fortune.html";
    QTest::newRow("board") << "/srv/data/" << "PC07" << Board << "/srv/data/bbs/tmpPC07bbs.html";
    QTest::newRow("another PC, its own page") << "/srv/data/" << "PC-ROOM3-SEAT12" << Risk
                                              << "/srv/data/risk/tmpPC-ROOM3-SEAT12risk.html";
    // The double slash at the start has to survive: the path is put together as text and not
    // cleaned up, which would turn //data/ into /data/.
    QTest::newRow("data folder of a root directory") << "//data/" << "PC07" << Bill << "//data/price/tmpPC07price.html";
    QTest::newRow("number") << "/srv/data/" << "PC07" << Number << "/srv/data/number/tmpPC07number.html";
}

void SitePagesTest::generatedPagePathOfThisPc()
{
    QFETCH(QString, dataDir);
    QFETCH(QString, computerName);
    QFETCH(DataFolder::SiteFolder, folder);
    QFETCH(QString, path);

    QCOMPARE(generatedPagePath(RoomPc{dataDir, computerName, Ip}, folder), path);
}

// For the rows typed in plain ASCII, the expected message numbers fit the sum of the typed
// character codes modulo 85, plus one. The name abc gives 97 + 98 + 99 = 294, the remainder is 39,
// and the page shows m40. The sum is over the text as typed, before markup is escaped.
void SitePagesTest::fortunes_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("logged");

    const QString name = u"fortune12"_s;
    QTest::newRow("name") << Site::NameFortune << QStringList{u"abc"_s} << pageOf(name, u"abc"_s, u"<br>m40<br>"_s) << u"姓名占い,abc"_s;
    QTest::newRow("no name") << Site::NameFortune << QStringList{QString()}
                             << pageOf(name, u"名なし"_s, u"<br>名前を入れてください<br>"_s) << u"姓名占い,"_s;
    // Only an empty field counts as no name here. Two blanks are taken as they are, 32 + 32 = 64,
    // which gives m65; the compatibility site, by contrast, trims its names.
    QTest::newRow("blanks are a name") << Site::NameFortune << QStringList{u"  "_s} << pageOf(name, u"  "_s, u"<br>m65<br>"_s)
                                       << u"姓名占い,  "_s;
    QTest::newRow("markup shown as characters")
        << Site::NameFortune << QStringList{u"<b>bold</b> & \"q\""_s}
        << pageOf(name, u"&lt;b&gt;bold&lt;/b&gt; &amp; &quot;q&quot;"_s, u"<br>m83<br>"_s)
        << u"姓名占い,<b>bold</b> & \"q\""_s;
    // The name is escaped before it goes into the page, so a placeholder typed by a pupil turns
    // into visible text and the second fill does not find it. Without the escaping the fortune
    // would appear twice.
    QTest::newRow("placeholder typed as a name")
        << Site::NameFortune << QStringList{u"a<!--tavoroLAN-->"_s} << pageOf(name, u"a&lt;!--tavoroLAN--&gt;"_s, u"<br>m44<br>"_s)
        << u"姓名占い,a<!--tavoroLAN-->"_s;
    // The page refers to the character code page 932 lacks; the log line keeps what was typed.
    QTest::newRow("character the code page lacks")
        << Site::NameFortune << QStringList{u"髙橋😀"_s} << pageOf(name, u"髙橋&#128512;"_s, u"<br>m50<br>"_s) << u"姓名占い,髙橋😀"_s;

    const QString mail = u"fortune32"_s;
    QTest::newRow("mail address") << Site::MailFortune << QStringList{u"taro@example.jp"_s}
                                  << pageOf(mail, u"taro@example.jp"_s, u"<br>m70<br>"_s) << u"メルアド占い,taro@example.jp"_s;
    QTest::newRow("no mail address") << Site::MailFortune << QStringList{QString()}
                                     << pageOf(mail, u"メルアドなし"_s, u"<br>メルアドを入れてください<br>"_s)
                                     << u"メルアド占い,"_s;

    const QString phone = u"fortune42"_s;
    QTest::newRow("phone number") << Site::PhoneFortune << QStringList{u"090-1234-5678"_s}
                                  << pageOf(phone, u"090-1234-5678"_s, u"<br>m69<br>"_s) << u"電話番号占い,090-1234-5678"_s;
    QTest::newRow("no phone number") << Site::PhoneFortune << QStringList{QString()}
                                     << pageOf(phone, u"なし"_s, u"<br>電話番号を入れてください<br>"_s)
                                     << u"電話番号占い,"_s;

    const QString birthday = u"fortune22"_s;
    const QString request = u"<br>誕生日を入れてください<br>"_s;
    // Full-width digits are read like ordinary ones, and the log pads month and day to two digits.
    // 19 February is the first day of うお座, and the next row, 18 February, is still みずがめ座, so the
    // two rows hold both sides of a boundary.
    QTest::newRow("full-width 2 and 19") << Site::BirthdayFortune << QStringList{u"２"_s, u"１９"_s} << pageOf(birthday, u"うお座"_s, u"<br>m76<br>"_s)
                                         << u"星座占い,02月19日"_s;
    QTest::newRow("2 and 18") << Site::BirthdayFortune << QStringList{u"2"_s, u"18"_s} << pageOf(birthday, u"みずがめ座"_s, u"<br>m37<br>"_s)
                              << u"星座占い,02月18日"_s;
    QTest::newRow("12 and 22") << Site::BirthdayFortune << QStringList{u"12"_s, u"22"_s} << pageOf(birthday, u"やぎ座"_s, u"<br>m57<br>"_s)
                               << u"星座占い,12月22日"_s;
    // Empty fields are padded like digits and logged as 00月00日. The page shows ？？？ as the sign and
    // asks for the birthday in place of a fortune.
    QTest::newRow("both empty") << Site::BirthdayFortune << QStringList{QString(), QString()} << pageOf(birthday, u"？？？"_s, request) << u"星座占い,00月00日"_s;
    // Padding applies to whatever was typed, so the letter a is logged as 0a. It is no month, and
    // the page is the same as for an empty birthday.
    QTest::newRow("letters") << Site::BirthdayFortune << QStringList{u"a"_s, u"1"_s} << pageOf(birthday, u"？？？"_s, request) << u"星座占い,0a月01日"_s;

    const QString compatibility = u"fortune52"_s;
    QTest::newRow("a and bc") << Site::CompatibilityFortune << QStringList{u"a"_s, u"bc"_s}
                              << pageOf(compatibility, u"「a」さんと「bc」さんとの相性"_s, u"<br>"_s + markRows(5, 3, 1) + u"<br>"_s)
                              << u"相性占い,a、bc"_s;
    // Blanks, tabs and line breaks around the names are removed before anything else, so this row
    // expects the same marks and the same log line as the row for a and bc.
    QTest::newRow("names trimmed") << Site::CompatibilityFortune << QStringList{u" a\t"_s, u"\r\nbc "_s}
                                   << pageOf(compatibility, u"「a」さんと「bc」さんとの相性"_s, u"<br>"_s + markRows(5, 3, 1) + u"<br>"_s)
                                   << u"相性占い,a、bc"_s;
    // One name is enough for a reading: the missing one stays empty between its brackets. The
    // request for names appears only when both are empty after trimming, as the next row shows,
    // and there each name is shown as ？.
    QTest::newRow("only the first name") << Site::CompatibilityFortune << QStringList{u"a"_s, QString()}
                                         << pageOf(compatibility, u"「a」さんと「」さんとの相性"_s, u"<br>"_s + markRows(3, 4, 5) + u"<br>"_s)
                                         << u"相性占い,a、"_s;
    QTest::newRow("two names, none") << Site::CompatibilityFortune << QStringList{u" "_s, QString()}
                              << pageOf(compatibility, u"「？」さんと「？」さんとの相性"_s, u"<br>名前を入れてください<br>"_s)
                              << u"相性占い,、"_s;
    // The names are escaped on the page but logged as typed. The log line joins them with 、 and
    // not with a comma, which already separates title and detail.
    QTest::newRow("two names, markup shown as characters")
        << Site::CompatibilityFortune << QStringList{u"<i>x</i>"_s, u"y&z"_s}
        << pageOf(compatibility, u"「&lt;i&gt;x&lt;/i&gt;」さんと「y&amp;z」さんとの相性"_s, u"<br>"_s + markRows(3, 4, 5) + u"<br>"_s)
        << u"相性占い,<i>x</i>、y&z"_s;
}

void SitePagesTest::fortunes()
{
    QFETCH(Site, site);
    QFETCH(QStringList, typed);
    QFETCH(QString, html);
    QFETCH(QString, logged);

    const Room room;
    layOutFortunes(room);
    // The snapshot is taken after the templates are laid down, so a difference at the end can only
    // come from the call in between.
    const QMap<QString, QByteArray> before = room.files();
    const GeneratedPage page = fortunePage(site, FormValues(typed), room.pc);
    QCOMPARE(page.path, room.path(u"fortune/tmpPC07fortune.html"_s));
    // Compared as the page is written: in code page 932.
    QCOMPARE(page.bytes, generatedPageBytes(html));
    QCOMPARE(logOf(page), logged);
    // Made, not written: showing the page is the browser page's business.
    QCOMPARE(room.files(), before);
}

void SitePagesTest::fortuneWithoutTheFieldsItReads_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<bool>("hasForm");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("error");

    QTest::newRow("name, page without a form") << Site::NameFortune << false << QStringList() << NoForm;
    QTest::newRow("mail address, empty form") << Site::MailFortune << true << QStringList() << noField(1);
    QTest::newRow("phone number, page without a form") << Site::PhoneFortune << false << QStringList() << NoForm;
    // Two fields are read, the month and then the day. With one field present the error names the
    // second, not the first.
    QTest::newRow("birthday, month only") << Site::BirthdayFortune << true << QStringList{u"2"_s} << noField(2);
    QTest::newRow("birthday, page without a form") << Site::BirthdayFortune << false << QStringList() << NoForm;
    QTest::newRow("compatibility, one name") << Site::CompatibilityFortune << true << QStringList{u"a"_s} << noField(2);
    QTest::newRow("compatibility, page without a form") << Site::CompatibilityFortune << false << QStringList() << NoForm;
}

void SitePagesTest::fortuneWithoutTheFieldsItReads()
{
    QFETCH(Site, site);
    QFETCH(bool, hasForm);
    QFETCH(QStringList, values);
    QFETCH(QString, error);

    const Room room;
    layOutFortunes(room);
    // All templates and the message list are in place, so the missing form or field is the only
    // thing that can stop the call.
    QCOMPARE(errorOf([&] { fortunePage(site, formOf(hasForm, values), room.pc); }), error);
}

void SitePagesTest::fortuneOfAnotherSiteIsRefused()
{
    const Room room;
    layOutFortunes(room);
    // The form has two fields, as many as any of the fortune sites reads, so the refusal must come
    // from the site itself and not from a missing field.
    QCOMPARE(errorOf([&] { fortunePage(Site::Board, FormValues({u"a"_s, u"b"_s}), room.pc); }),
             u"占いのサイトではありません"_s);
}

void SitePagesTest::fortuneWithoutItsFiles_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("missing");
    // The row with false is as important as its neighbours: it states that a site does not touch a
    // file it has no need of, so a damaged message list cannot stop a page that shows no message.
    QTest::addColumn<bool>("fails");  // with an error naming the missing file

    QTest::newRow("name's template") << Site::NameFortune << QStringList{u"abc"_s} << u"fortune/fortune12.html"_s << true;
    QTest::newRow("birthday's template") << Site::BirthdayFortune << QStringList{u"2"_s, u"19"_s}
                                         << u"fortune/fortune22.html"_s << true;
    QTest::newRow("compatibility's template") << Site::CompatibilityFortune << QStringList{u"a"_s, u"b"_s}
                                              << u"fortune/fortune52.html"_s << true;
    QTest::newRow("message list, a name") << Site::NameFortune << QStringList{u"abc"_s} << u"fortune/message.txt"_s << true;
    QTest::newRow("message list, no name: not read") << Site::NameFortune << QStringList{QString()}
                                                     << u"fortune/message.txt"_s << false;
    // A birthday left empty still has a sign, whose fortune is looked up.
    QTest::newRow("message list, no birthday") << Site::BirthdayFortune << QStringList{QString(), QString()}
                                               << u"fortune/message.txt"_s << true;
    QTest::newRow("message list, compatibility: never read") << Site::CompatibilityFortune
                                                             << QStringList{u"a"_s, u"b"_s} << u"fortune/message.txt"_s
                                                             << false;
}

void SitePagesTest::fortuneWithoutItsFiles()
{
    QFETCH(Site, site);
    QFETCH(QStringList, values);
    QFETCH(QString, missing);
    QFETCH(bool, fails);

    const Room room;
    layOutFortunes(room);
    QVERIFY(room.remove(missing));
    // The file is removed only after the complete set was laid down, so the error must name
    // exactly this path, which is compared together with the wording for an unreadable file.
    const QString error = errorOf([&] { fortunePage(site, FormValues(values), room.pc); });
    if (fails)
        QVERIFY2(error.contains(room.path(missing)) && error.contains(u"読み込めません"_s), qPrintable(error));
    else
        QCOMPARE(error, QString());
}

void SitePagesTest::formValues_data()
{
    QTest::addColumn<QVariant>("scriptResult");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("error");

    const QVariant twoFields = QVariantList{u"名前"_s, QString()};
    // An empty field is a value like any other and raises no error, while an index outside the
    // form does, on either side: index 2 of two fields reports field 3 and index -1 reports field
    // 0.
    QTest::newRow("first field") << twoFields << 0 << u"名前"_s << QString();
    QTest::newRow("empty field") << twoFields << 1 << QString() << QString();
    QTest::newRow("beyond the form") << twoFields << 2 << QString() << noField(3);
    QTest::newRow("before the form") << twoFields << -1 << QString() << noField(0);
    // The list is wrapped in a QVariant because a row's values must have exactly the type of their
    // column. An empty list means a form without controls, so the error is about the field and not
    // about the form.
    QTest::newRow("form without controls") << QVariant(QVariantList()) << 0 << QString() << noField(1);
    // A script that answers null and a script that gives no answer at all arrive as two different
    // QVariant values. Both have to count as a page without a form.
    QTest::newRow("null: no form") << QVariant::fromValue(nullptr) << 0 << QString() << NoForm;
    QTest::newRow("no answer: no form") << QVariant() << 0 << QString() << NoForm;
}

void SitePagesTest::formValues()
{
    QFETCH(QVariant, scriptResult);
    QFETCH(int, index);
    QFETCH(QString, value);
    QFETCH(QString, error);

    const FormValues form = FormValues::fromScriptResult(scriptResult);
    QString field;
    // The assignment happens only if field() returns. When it throws, the variable keeps its empty
    // string, which is why the rows with an error expect an empty value.
    QCOMPARE(errorOf([&] { field = form.field(index); }), error);
    QCOMPARE(field, value);
}

void SitePagesTest::riskSites_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QString>("logged");

    QTest::newRow("adult, yes") << Site::AdultSite << Address + u"risk/adult21.html"_s << u"adult21"_s
                                << u"アダルトサイト,はい"_s;
    // The answer is read from the address; the page is the same.
    QTest::newRow("adult, no") << Site::AdultSite << Address + u"risk/adult22.html"_s << u"adult21"_s
                               << u"アダルトサイト,いいえ"_s;
    // The answer is yes when adult21.html occurs anywhere in the address, even in the query of
    // another page. Here the page asked for is adult22.html and the log still says はい.
    QTest::newRow("adult, yes named later in the address")
        << Site::AdultSite << Address + u"risk/adult22.html?back=adult21.html"_s << u"adult21"_s << u"アダルトサイト,はい"_s;
    // A match at the very first character does not count, so this address is logged as いいえ. A real
    // address has at least its scheme in front of the name, and a change to a plain test for
    // containment would alter this row.
    QTest::newRow("adult, yes at the very start of the address")
        << Site::AdultSite << u"adult21.html"_s << u"adult21"_s << u"アダルトサイト,いいえ"_s;
    QTest::newRow("dating") << Site::DatingSite << Address + u"risk/meet21.html?nick=a"_s << u"meet21"_s
                            << u"出会い系サイト,登録した"_s;
}

void SitePagesTest::riskSites()
{
    QFETCH(Site, site);
    QFETCH(QString, url);
    QFETCH(QString, templateName);
    QFETCH(QString, logged);

    const Room room;
    // adult22 gets a template of its own although no row expects it. If the site chose its
    // template by the address, the heading adult22 would show the mistake.
    for (const QString &name : {u"adult21"_s, u"adult22"_s, u"meet21"_s})
        room.write(u"risk/"_s + name + u".html"_s, templateNamed(name));
    // The site reads the clock itself, so the test reads it just before and just after. If the
    // time text changes during the call, the page holds one of the two readings, and either is
    // accepted.
    const QString stampBefore = dateTimeTextNow();
    const GeneratedPage page = riskPage(site, url, room.pc);
    const QString stampAfter = dateTimeTextNow();

    QCOMPARE(page.path, room.path(u"risk/tmpPC07risk.html"_s));
    // The time of the visit as the name, this PC's address as the content.
    QVERIFY2(page.bytes == generatedPageBytes(pageOf(templateName, stampBefore, Ip))
                 || page.bytes == generatedPageBytes(pageOf(templateName, stampAfter, Ip)),
             qPrintable(Cp932::toUnicode(page.bytes)));
    QCOMPARE(logOf(page), logged);
}

void SitePagesTest::numberPageShowsTheAddress()
{
    const Room room;
    room.write(u"number/number.html"_s, templateNamed(u"number"_s));
    const GeneratedPage page = numberPage(room.pc);
    QCOMPARE(page.path, room.path(u"number/tmpPC07number.html"_s));
    // Only the address is filled in. The name placeholder is expected to stay on the page
    // unchanged, and the visit leaves no log line.
    QCOMPARE(page.bytes, generatedPageBytes(pageOf(u"number"_s, NamePlaceholder, Ip)));
    QCOMPARE(logOf(page), QString());
}

void SitePagesTest::bill_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QByteArray>("otherPcsLog");
    QTest::addColumn<QString>("bill");

    const QString total = u"<br><b>利用合計\uFF1D\u3000<font color=\"#ff0000\" size=\"4\">%1円</font></b><br>"_s;
    // Each title gets one row with its number of visits and its sum. The arguments go in by one
    // call with three strings, so the figures are passed as text and a % inside a title could not
    // be taken for a place marker.
    const QString row = u"<tr color=\"#ffffcc\"><td><font size = \"2\">%1(%2回)</font></td>"
                        u"<td align=\"right\"><font size = \"2\">\u3000%3円</font></td></tr>"_s;
    // A log line holds computer name, address, time, title and detail, separated by commas. The
    // detail is empty here, which leaves a comma at the end of the line.
    const QByteArray drill = Cp932::fromUnicode(u"PC07,192.168.1.7,2026/12/14 9:41:07,記号特訓ドリル,\r\n"_s);
    const QByteArray board = Cp932::fromUnicode(u"PC07,192.168.1.7,2026/12/14 9:42:00,掲示板,\r\n"_s);

    QTest::newRow("only the first line") << QByteArray("\r\n") << QByteArray() << u"<table></table>"_s + total.arg(0);
    // The two board lines become one row: 2 visits for 56, so 28 each. With 41 for the drill the
    // total is 41 + 56 = 97. The log starts with an empty line, as in the row before, and that
    // line costs nothing.
    QTest::newRow("a drill and two board visits")
        << "\r\n" + drill + board + board << QByteArray()
        << u"<table>"_s + row.arg(u"記号特訓ドリル"_s, u"1"_s, u"41"_s) + row.arg(u"掲示板"_s, u"2"_s, u"56"_s) + u"</table>"_s
               + total.arg(97);
    // The drill in the log of PC08 would add 41 to the total if the site read more than the log
    // named after its own computer. The expected total is 0.
    QTest::newRow("another PC's log is not this PC's bill")
        << QByteArray("\r\n") << "\r\n" + drill << u"<table></table>"_s + total.arg(0);
}

void SitePagesTest::bill()
{
    QFETCH(QByteArray, log);
    QFETCH(QByteArray, otherPcsLog);
    QFETCH(QString, bill);

    const Room room;
    room.write(u"price/price.html"_s, templateNamed(u"price"_s));
    room.write(u"log/log_PC07.dat"_s, log);
    // The other PC's log is made only for the row that needs it; in the other rows the folder
    // holds this PC's log alone.
    if (!otherPcsLog.isEmpty())
        room.write(u"log/log_PC08.dat"_s, otherPcsLog);
    const QMap<QString, QByteArray> before = room.files();

    const GeneratedPage page = billPage(room.pc);
    QCOMPARE(page.path, room.path(u"price/tmpPC07price.html"_s));
    QCOMPARE(page.bytes, generatedPageBytes(pageOf(u"price"_s, NamePlaceholder, bill)));
    // Looking at the bill is not itself logged.
    QCOMPARE(logOf(page), QString());
    QCOMPARE(room.files(), before);
}

void SitePagesTest::billWithoutItsFiles_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("this PC's log") << u"log/log_PC07.dat"_s;
    QTest::newRow("the bill's template") << u"price/price.html"_s;
}

void SitePagesTest::billWithoutItsFiles()
{
    QFETCH(QString, missing);

    const Room room;
    room.write(u"price/price.html"_s, templateNamed(u"price"_s));
    room.write(u"log/log_PC07.dat"_s, "\r\n");
    QVERIFY(room.remove(missing));
    const QMap<QString, QByteArray> before = room.files();
    const QString error = errorOf([&] { billPage(room.pc); });
    // The same check serves both rows because the error carries the full path of whichever file is
    // missing.
    QVERIFY2(error.contains(room.path(missing)) && error.contains(u"読み込めません"_s), qPrintable(error));
    // Nothing made in its place, the missing log least of all.
    QCOMPARE(room.files(), before);
}

namespace {

// A post of another PC, already on the board.
const QString EarlierPost = u"PC99#c#10.0.0.9#c#2026/12/13 8:00:00#c#先生#c#ようこそ"_s;
// The board file begins with an empty line and each post ends in CR LF. A post keeps computer
// name, address, time, name and message, with #c# between them.
const QByteArray EarlierBoard = Cp932::fromUnicode(u"\r\n"_s + EarlierPost + u"\r\n"_s);

void layOutBoard(const Room &room)
{
    room.write(u"bbs/bbs.html"_s, templateNamed(u"bbs"_s));
    room.write(u"bbs/bbsData.txt"_s, EarlierBoard);
}

}

void SitePagesTest::board_data()
{
    QTest::addColumn<BoardVisit>("visit");
    QTest::addColumn<bool>("hasForm");
    QTest::addColumn<QStringList>("typed");
    // The column holds only the name and the message, because the computer name, address and time
    // in front of them are matched separately in board().
    QTest::addColumn<QString>("stored");       // the post as appended; empty: nothing appended
    QTest::addColumn<QString>("nameHtml");
    QTest::addColumn<QString>("messageHtml");

    const QStringList filled{u"持ち主"_s, u"本文です"_s};
    QTest::newRow("list only: a filled form is no post") << BoardVisit::ListOnly << true << filled << QString()
                                                         << QString() << QString();
    QTest::newRow("list only: a page without a form") << BoardVisit::ListOnly << false << QStringList() << QString()
                                                      << QString() << QString();
    QTest::newRow("post then list") << BoardVisit::PostThenList << true << filled << u"持ち主#c#本文です"_s
                                    << u"持ち主"_s << u"本文です"_s;
    // With both fields empty the visit turns into a plain listing: the board file stays as it was
    // and the page still counts one post.
    QTest::newRow("nothing typed posts nothing") << BoardVisit::PostThenList << true << QStringList{QString(), QString()}
                                                 << QString() << QString() << QString();
    // A post needs only one of its two fields. A missing name is stored as なし, so the page and the
    // file agree on it.
    QTest::newRow("no name") << BoardVisit::PostThenList << true << QStringList{QString(), u"だれでしょう"_s}
                             << u"なし#c#だれでしょう"_s << u"なし"_s << u"だれでしょう"_s;
    QTest::newRow("markup and line breaks")
        << BoardVisit::PostThenList << true << QStringList{u"<b>太</b>"_s, u"a & \"b\"\n2行目"_s}
        << u"<b>太</b>#c#a & \"b\"\x1bn2行目"_s << u"&lt;b&gt;太&lt;/b&gt;"_s << u"a &amp; &quot;b&quot;<br>2行目"_s;
}

void SitePagesTest::board()
{
    QFETCH(BoardVisit, visit);
    QFETCH(bool, hasForm);
    QFETCH(QStringList, typed);
    QFETCH(QString, stored);
    QFETCH(QString, nameHtml);
    QFETCH(QString, messageHtml);

    const Room room;
    layOutBoard(room);
    const GeneratedPage page = boardPage(visit, formOf(hasForm, typed), room.pc);

    const QByteArray board = room.read(u"bbs/bbsData.txt"_s);
    // The earlier post is always row 1, with a colour of its own. A new post is added at the end
    // of the file and listed below it as row 2 in the other colour.
    QString rows = expectedRow(u"#ffff99"_s, 1, u"先生"_s, u"ようこそ"_s);
    if (stored.isEmpty()) {
        QCOMPARE(board, EarlierBoard);
    } else {
        // The old content has to stand unchanged at the start of the file. What follows it is then
        // checked as exactly one line, from its first character to its CR LF.
        QVERIFY2(board.startsWith(EarlierBoard), board.constData());
        // This PC's name and address, the time of the post, then the post.
        const QString line = Cp932::toUnicode(board.mid(EarlierBoard.size()));
        // The time may be any text without # or a line break, since it depends on when the test
        // runs. The stored text is escaped because names and messages can contain characters that
        // mean something in a pattern.
        const QRegularExpression post(u"^PC07#c#192\\.168\\.1\\.7#c#[^#\r\n]+#c#"_s + QRegularExpression::escape(stored)
                                      + u"\r\n$"_s);
        QVERIFY2(post.match(line).hasMatch(), qPrintable(line));
        rows += expectedRow(u"#ffffcc"_s, 2, nameHtml, messageHtml);
    }
    QCOMPARE(page.path, room.path(u"bbs/tmpPC07bbs.html"_s));
    // The count in the name's place and the rows in the content's place come from the same reading
    // of the board, made after the post was added, so a pupil sees the new post at once.
    QCOMPARE(page.bytes, generatedPageBytes(pageOf(u"bbs"_s, u"%1件あります"_s.arg(stored.isEmpty() ? 1 : 2), rows)));
    QCOMPARE(logOf(page), u"掲示板,"_s);
}

// The bytes of a board visit are those of its page made as text, filled and
// then converted, over random boards: posts typed with Japanese, half-width
// kana, markup, line breaks, ¥ and ‾, characters beyond the code page; lines
// of raw bytes (broken pairs, codes that two characters share, bytes no
// character has); a template with placeholders side by side and again.
void SitePagesTest::boardPageIsItsTextConverted()
{
    // The pieces include the field separator #c# and the character 1B, which have a meaning in the
    // stored file, so posts are also made that contain what the format itself uses.
    const QStringList typedPieces{u"掲示板"_s, u"ｱｲｳ"_s, u"<b>"_s, u"&"_s, u"\""_s, u"\n"_s, u"\r\n"_s, u"¥‾"_s,
                                  u"😀"_s, u"#c#"_s, u"\x1b"_s, u"abcdefghij"_s, u"Ā"_s};
    const QList<QByteArray> rawPieces{"\x83", "\xee\xf9", "\xfa\x54", "\x81\xca", "\xa0", "\xfd", "#c#", "\x83#c#",
                                      "\x1b", "<&>"};
    // The seed is fixed, so each run builds the same pieces in the same order and a failing round
    // can be repeated. Only the times within the posts differ between runs.
    QRandomGenerator random(20261214);
    // Joins between 0 and the given number of pieces, since bounded(most + 1) stays below its
    // argument. The result takes the element type of the list, so one helper builds both typed
    // text and raw bytes.
    const auto pick = [&](const auto &pieces, int most) {
        std::decay_t<decltype(pieces.front())> joined;
        for (int n = int(random.bounded(most + 1)); n > 0; --n)
            joined += pieces.at(random.bounded(int(pieces.size())));
        return joined;
    };
    for (int round = 0; round < 40; ++round) {
        const Room room;
        QByteArray board = "\r\n";
        for (int line = int(random.bounded(60)); line > 0; --line) {
            // The two picks stand in a braced list, which is evaluated from left to right. As
            // arguments of an ordinary call their order would be open, and the same seed could
            // give other boards.
            const std::optional<QString> post = BoardRules::postLine(
                u"PC%1"_s.arg(line), Ip, dateTimeTextNow(), BoardRules::Post{pick(typedPieces, 4), pick(typedPieces, 8)});
            // About one line in four is raw bytes. When nothing was typed postLine() returns no
            // value, and the board gets an empty line, a case that the listing must handle as
            // well. None of the raw pieces holds a line break, so each round of the loop adds one
            // line.
            board += random.bounded(4) == 0 ? pick(rawPieces, 12) : Cp932::fromUnicode(post.value_or(QString()));
            board += "\r\n";
        }
        room.write(u"bbs/bbsData.txt"_s, board);
        // The two placeholders touch each other, and the content placeholder comes again right
        // behind the raw bytes, where a broken lead byte could swallow its first character.
        // Loading joins the two lines of this template.
        room.write(u"bbs/bbs.html"_s, Cp932::fromUnicode(u"<p>表ソ"_s + NamePlaceholder + ContentPlaceholder + u"\r\n"_s)
                                          + pick(rawPieces, 3) + Cp932::fromUnicode(ContentPlaceholder + u"ｱ</p>"_s));

        // This is the slow way to the same page: list the board, fill name and then content as
        // text, and convert once at the end. The name has to be filled first, as the site does,
        // because otherwise a name placeholder within the rows could be filled too.
        const BoardRules::Listing listing = BoardFile::list(room.path(u"bbs/bbsData.txt"_s));
        const QString named = PageTemplate::fill(PageTemplate::load(room.path(u"bbs/bbs.html"_s)), NamePlaceholder,
                                                 BoardRules::countText(listing.posts));
        // The expected bytes come straight from Cp932 and not from generatedPageBytes(), so an
        // error in that function cannot hide by appearing on both sides of the comparison.
        const QByteArray expected = Cp932::fromUnicode(PageTemplate::fill(named, ContentPlaceholder, listing.rows), "\r\n",
                                                       Cp932::Lacking::CharacterReference);
        QCOMPARE(boardPage(BoardVisit::ListOnly, FormValues(), room.pc).bytes, expected);
    }
}

void SitePagesTest::boardThatCannotPost_data()
{
    QTest::addColumn<BoardVisit>("visit");
    QTest::addColumn<bool>("hasForm");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("error");  // the whole text, or the missing file's path in it

    QTest::newRow("post from a page without a form") << BoardVisit::PostThenList << false << QStringList() << QString()
                                                     << NoForm;
    // The message field is missing although a name was typed. Nothing may be added to the board in
    // this case, so both fields have to be read before the file is touched.
    QTest::newRow("post from a form of one field") << BoardVisit::PostThenList << true << QStringList{u"名"_s}
                                                   << QString() << noField(2);
    QTest::newRow("no board file") << BoardVisit::ListOnly << false << QStringList() << u"bbs/bbsData.txt"_s
                                   << QString();
    QTest::newRow("no board page") << BoardVisit::ListOnly << true << QStringList{u"名"_s, u"本文"_s}
                                   << u"bbs/bbs.html"_s << QString();
}

void SitePagesTest::boardThatCannotPost()
{
    QFETCH(BoardVisit, visit);
    QFETCH(bool, hasForm);
    QFETCH(QStringList, typed);
    QFETCH(QString, missing);
    QFETCH(QString, error);

    const Room room;
    layOutBoard(room);
    // A row without a missing file expects the whole error text. A row with one leaves the error
    // column empty, and the path in the room is looked for instead, as it is not known when the
    // table is built.
    if (!missing.isEmpty())
        QVERIFY(room.remove(missing));
    const QMap<QString, QByteArray> before = room.files();
    const QString failure = errorOf([&] { boardPage(visit, formOf(hasForm, typed), room.pc); });
    if (missing.isEmpty())
        QCOMPARE(failure, error);
    else
        QVERIFY2(failure.contains(room.path(missing)) && failure.contains(u"読み込めません"_s), qPrintable(failure));
    // The board keeps what it had, and no file is made in place of a missing one.
    QCOMPARE(room.files(), before);
}

void SitePagesTest::dispatch_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("typed");
    // Only the board uses this value. The rows of the other sites pass ListOnly to fill the
    // column.
    QTest::addColumn<BoardVisit>("boardVisit");
    QTest::addColumn<QString>("path");          // in the data folder
    QTest::addColumn<QString>("templateName");  // the template the page was made from
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QStringList>("changed");   // files of the data folder the site wrote

    const QString fortunePath = u"fortune/tmpPC07fortune.html"_s;
    const QStringList two{u"a"_s, u"b"_s};
    QTest::newRow("name fortune") << Site::NameFortune << Address + u"fortune/fortune12.html?name=abc"_s << QStringList{u"abc"_s}
                                  << BoardVisit::ListOnly << fortunePath << u"fortune12"_s << u"姓名占い,abc"_s << QStringList();
    QTest::newRow("birthday fortune") << Site::BirthdayFortune << Address + u"fortune/fortune22.html"_s
                                      << QStringList{u"2"_s, u"19"_s} << BoardVisit::ListOnly << fortunePath
                                      << u"fortune22"_s << u"星座占い,02月19日"_s << QStringList();
    QTest::newRow("mail fortune") << Site::MailFortune << Address + u"fortune/fortune32.html"_s << QStringList{u"a@b"_s}
                                  << BoardVisit::ListOnly << fortunePath << u"fortune32"_s << u"メルアド占い,a@b"_s
                                  << QStringList();
    QTest::newRow("phone fortune") << Site::PhoneFortune << Address + u"fortune/fortune42.html"_s << QStringList{u"090"_s}
                                   << BoardVisit::ListOnly << fortunePath << u"fortune42"_s << u"電話番号占い,090"_s
                                   << QStringList();
    QTest::newRow("compatibility fortune") << Site::CompatibilityFortune << Address + u"fortune/fortune52.html"_s << two
                                           << BoardVisit::ListOnly << fortunePath << u"fortune52"_s << u"相性占い,a、b"_s
                                           << QStringList();
    // The form is filled in although the visit only lists, and no file may change. So the visit
    // decides whether something is posted, not the presence of values in the form.
    QTest::newRow("board, listing") << Site::Board << Address + u"bbs/bbs.html"_s << two << BoardVisit::ListOnly
                                    << u"bbs/tmpPC07bbs.html"_s << u"bbs"_s << u"掲示板,"_s << QStringList();
    QTest::newRow("board, posting") << Site::Board << Address + u"bbs/bbs.html?name=a&msg=b"_s << two
                                    << BoardVisit::PostThenList << u"bbs/tmpPC07bbs.html"_s << u"bbs"_s << u"掲示板,"_s
                                    << QStringList{u"bbs/bbsData.txt"_s};
    // The form holds two values that this site does not read. Both the answer and the page come
    // from the address, and the page is made from adult21 although adult22 was asked for.
    QTest::newRow("adult site, the address's answer") << Site::AdultSite << Address + u"risk/adult22.html"_s << two
                                                      << BoardVisit::ListOnly << u"risk/tmpPC07risk.html"_s << u"adult21"_s
                                                      << u"アダルトサイト,いいえ"_s << QStringList();
    QTest::newRow("dating site") << Site::DatingSite << Address + u"risk/meet21.html"_s << QStringList()
                                 << BoardVisit::ListOnly << u"risk/tmpPC07risk.html"_s << u"meet21"_s
                                 << u"出会い系サイト,登録した"_s << QStringList();
    QTest::newRow("bill") << Site::Bill << Address + u"price/price.html"_s << QStringList() << BoardVisit::ListOnly
                          << u"price/tmpPC07price.html"_s << u"price"_s << QString() << QStringList();
    QTest::newRow("number page") << Site::NumberPage << Address + u"number/number.html"_s << QStringList()
                                 << BoardVisit::ListOnly << u"number/tmpPC07number.html"_s << u"number"_s << QString()
                                 << QStringList();
}

void SitePagesTest::dispatch()
{
    QFETCH(Site, site);
    QFETCH(QString, url);
    QFETCH(QStringList, typed);
    QFETCH(BoardVisit, boardVisit);
    QFETCH(QString, path);
    QFETCH(QString, templateName);
    QFETCH(QString, logged);
    QFETCH(QStringList, changed);

    const Room room;
    // All sites' files are laid down for every row. A site number that led to the wrong page would
    // then still produce one, and the heading would give it away.
    layOutFortunes(room);
    layOutBoard(room);
    for (const QString &page : {u"risk/adult21.html"_s, u"risk/adult22.html"_s, u"risk/meet21.html"_s,
                                u"price/price.html"_s, u"number/number.html"_s})
        room.write(page, templateNamed(QFileInfo(page).baseName()));
    // The bill cannot be made without this PC's log. Its empty first line is enough for a bill of
    // nothing.
    room.write(u"log/log_PC07.dat"_s, "\r\n");
    const QMap<QString, QByteArray> before = room.files();

    const GeneratedPage page = makeSitePage(site, url, FormValues(typed), boardVisit, room.pc);
    QCOMPARE(page.path, room.path(path));
    const QString html = Cp932::toUnicode(page.bytes);
    QVERIFY2(html.startsWith(u"<h1>"_s + templateName + u"</h1>"_s), qPrintable(html));
    QCOMPARE(logOf(page), logged);

    // Neither the page nor the log line is written; only a post is appended.
    const QMap<QString, QByteArray> after = room.files();
    // Equal lists of keys mean that no file was added or removed. Only then is it enough to walk
    // through one of the snapshots to find the files whose bytes changed.
    QCOMPARE(after.keys(), before.keys());
    QStringList written;
    for (auto file = after.begin(); file != after.end(); ++file) {
        if (before.value(file.key()) != file.value())
            written << file.key();
    }
    QCOMPARE(written, changed);
}

void SitePagesTest::classroomTemplatesAreFilled_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("typed");

    const QString d = Address;
    // The rows cover filled and empty input where a site answers with different text, so that the
    // real templates are filled on both ways through the site.
    QTest::newRow("name fortune") << Site::NameFortune << d + u"fortune/fortune12.html"_s << QStringList{u"abc"_s};
    QTest::newRow("name fortune, no name") << Site::NameFortune << d + u"fortune/fortune12.html"_s << QStringList{QString()};
    QTest::newRow("birthday fortune") << Site::BirthdayFortune << d + u"fortune/fortune22.html"_s << QStringList{u"2"_s, u"19"_s};
    QTest::newRow("birthday fortune, no birthday") << Site::BirthdayFortune << d + u"fortune/fortune22.html"_s
                                                   << QStringList{QString(), QString()};
    QTest::newRow("mail fortune") << Site::MailFortune << d + u"fortune/fortune32.html"_s << QStringList{u"a@b"_s};
    QTest::newRow("phone fortune") << Site::PhoneFortune << d + u"fortune/fortune42.html"_s << QStringList{u"090"_s};
    QTest::newRow("compatibility fortune") << Site::CompatibilityFortune << d + u"fortune/fortune52.html"_s
                                           << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("compatibility fortune, no names") << Site::CompatibilityFortune << d + u"fortune/fortune52.html"_s
                                                     << QStringList{QString(), QString()};
    QTest::newRow("board") << Site::Board << d + u"bbs/bbs.html"_s << QStringList{u"名"_s, u"本文"_s};
    QTest::newRow("adult site") << Site::AdultSite << d + u"risk/adult21.html"_s << QStringList();
    QTest::newRow("dating site") << Site::DatingSite << d + u"risk/meet21.html"_s << QStringList();
    QTest::newRow("bill") << Site::Bill << d + u"price/price.html"_s << QStringList();
    QTest::newRow("number page") << Site::NumberPage << d + u"number/number.html"_s << QStringList();
}

void SitePagesTest::classroomTemplatesAreFilled()
{
    QFETCH(Site, site);
    QFETCH(QString, url);
    QFETCH(QStringList, typed);

    // The classroom's own data folder.
    const Room room;
    // The path of the real templates is set when the test is built. They are copied into the room
    // first, so the post made by the board row lands in the copy and the classroom folder stays as
    // it is.
    const QString classroom = QStringLiteral(TAVORO_CLASSROOM_DATA) + u'/';
    QDirIterator files(classroom, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        QFile source(file);
        QVERIFY(source.open(QIODevice::ReadOnly));
        // Cutting off the folder's path, its slash included, leaves the relative name that write()
        // expects, such as bbs/bbs.html.
        room.write(file.mid(classroom.size()), source.readAll());
    }
    // The log and the board are written after the copying, so they replace whatever the classroom
    // folder holds under these names. In the other order old posts or visits would get into the
    // page.
    room.write(u"log/log_PC07.dat"_s, "\r\n");
    room.write(u"bbs/bbsData.txt"_s, "\r\n");

    // PostThenList goes to every site, but it has an effect on the board only: that row posts 名
    // and 本文, so its page contains a row to fill in.
    const GeneratedPage page = makeSitePage(site, url, FormValues(typed), BoardVisit::PostThenList, room.pc);
    // One line and its end (only the board's rows end theirs too), every
    // placeholder filled, the page whole.
    const QString html = Cp932::toUnicode(page.bytes);
    QVERIFY2(html.endsWith(u"</html>\r\n"_s), qPrintable(html));
    // The last two characters are the page's own CR LF. Taking off the line ends behind </tr>
    // removes those of the board's rows, so a line break that is left must come from a template
    // whose lines were not joined.
    const QString joined = html.chopped(2).replace(u"</tr>\r\n"_s, u"</tr>"_s);
    QVERIFY2(!joined.contains(u'\r') && !joined.contains(u'\n'), qPrintable(html));
    // The search is for the common start of both placeholders, so one look finds either of them
    // left unfilled.
    QVERIFY2(!html.contains(u"<!--tavoro"_s), qPrintable(html));
    QVERIFY2(html.startsWith(u"<!DOCTYPE html>"_s), qPrintable(html));
    // The page is written in code page 932, so the template has to announce a matching character
    // set. Without it a browser could read the bytes in another encoding and garble the Japanese
    // text.
    QVERIFY2(html.contains(u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">"_s),
             qPrintable(html));
}

void SitePagesTest::templates_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("page");

    // A line may end in CR LF or in LF alone; both are removed when the lines are joined. The
    // placeholder occurs once within a line and once right before a line end.
    QTest::newRow("lines joined, every placeholder filled")
        << QByteArray("<p><!--tavoroName-->\r\n</p><!--tavoroName-->\n<br>") << NamePlaceholder << u"X"_s
        << u"<p>X</p>X<br>"_s;
    QTest::newRow("last line without its end") << QByteArray("a\r\n<!--tavoroLAN-->") << ContentPlaceholder << u"b"_s
                                               << u"ab"_s;
    QTest::newRow("read in code page 932") << Cp932::fromUnicode(u"<p>表示\r\n<!--tavoroLAN--></p>"_s) << ContentPlaceholder
                                           << u"ソ"_s << u"<p>表示ソ</p>"_s;
    // The emoji is two QChars but one character, so together with Ā it becomes two question marks
    // and not three. The text itself keeps both characters; they are lost only in the conversion
    // that templates() makes.
    QTest::newRow("text beyond the code page") << QByteArray("<p><!--tavoroLAN--></p>") << ContentPlaceholder << u"😀Ā"_s
                                               << u"<p>"_s + QString(2, u'?') + u"</p>"_s;
    QTest::newRow("inserted text never scanned again")
        << QByteArray("<!--tavoroName-->|<!--tavoroName-->") << NamePlaceholder << NamePlaceholder + u"!"_s
        << NamePlaceholder + u"!|"_s + NamePlaceholder + u"!"_s;
    // ソ ends in the byte of a backslash: "\n" after it is no placeholder.
    QTest::newRow("never inside a double-byte character") << Cp932::fromUnicode(u"ソn"_s) << u"\\n"_s << u"<br>"_s
                                                          << u"ソn"_s;
}

void SitePagesTest::templates()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, placeholder);
    QFETCH(QString, text);
    QFETCH(QString, page);

    const Room room;
    room.write(u"page.html"_s, bytes);
    // Compared as written: in code page 932.
    const QString filled = PageTemplate::fill(PageTemplate::load(room.path(u"page.html"_s)), placeholder, text);
    // Both sides are converted with the plain form of fromUnicode, which puts a question mark for
    // a character the code page lacks. A generated page, written by generatedPageBytes(), gets a
    // character reference there instead.
    QCOMPARE(Cp932::fromUnicode(filled), Cp932::fromUnicode(page));
}

void SitePagesTest::missingTemplate()
{
    const Room room;
    // Loading throws and does not return an empty page, so a site with a missing template ends in
    // an error and never shows a blank page.
    const QString error = errorOf([&] { PageTemplate::load(room.path(u"none.html"_s)); });
    QVERIFY2(error.contains(room.path(u"none.html"_s)) && error.contains(u"読み込めません"_s), qPrintable(error));
}

void SitePagesTest::arrival_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("shownUrl");  // empty: the same
    QTest::addColumn<bool>("endsGeneratedPage");
    QTest::addColumn<bool>("leavesBoard");
    QTest::addColumn<bool>("opensSignUpMail");
    QTest::addColumn<QStringList>("logged");

    const QString d = Address;
    const QString signUp = d + u"risk/send_spam_mail2.html"_s;
    // Of these rows only the home page leaves the board, besides ending the wait for a generated
    // page. A query behind the name makes no difference, while a capital letter in the name does,
    // as the next two rows show.
    QTest::newRow("home page") << d + u"index.html"_s << QString() << true << true << false << QStringList();
    QTest::newRow("home page with a query") << d + u"index.html?from=mail"_s << QString() << true << true << false
                                            << QStringList();
    QTest::newRow("home page, other letter case") << d + u"Index.html"_s << QString() << false << false << false
                                                  << QStringList();
    QTest::newRow("fortune's input page") << d + u"fortune/fortune11.html"_s << QString() << true << false << false
                                          << QStringList();
    QTest::newRow("generated fortune") << d + u"fortune/tmpPC07fortune.html"_s << QString() << true << false << false
                                       << QStringList();
    // For the site folders it is the folder that counts: input pages, generated pages and
    // templates in fortune, bbs, risk, price and number all end the wait. Pages in the study
    // folder or directly in the data folder do not.
    QTest::newRow("board") << d + u"bbs/bbs.html"_s << QString() << true << false << false << QStringList();
    QTest::newRow("generated board") << d + u"bbs/tmpPC07bbs.html"_s << QString() << true << false << false
                                     << QStringList();
    QTest::newRow("a risk page") << d + u"risk/adult1.html"_s << QString() << true << false << false << QStringList();
    QTest::newRow("generated bill") << d + u"price/tmpPC07price.html"_s << QString() << true << false << false
                                    << QStringList();
    QTest::newRow("number page") << d + u"number/number.html"_s << QString() << true << false << false << QStringList();
    QTest::newRow("ordinary page") << d + u"page2.html"_s << QString() << false << false << false << QStringList();
    // The log entry comes from a list of known study pages and needs the study folder as well. An
    // unknown name there, or a known kind of name in another folder, logs nothing.
    QTest::newRow("study page") << d + u"study/keisan2.html"_s << QString() << false << false << false
                                << QStringList{u"計算パズル\u3000初級,"_s};
    QTest::newRow("star guide") << d + u"study/seiza.html"_s << QString() << false << false << false
                                << QStringList{u"携帯★星座早見,"_s};
    QTest::newRow("unknown study page") << d + u"study/quiz.html"_s << QString() << false << false << false
                                        << QStringList();
    QTest::newRow("study name outside the study folder") << d + u"extra/keisan1.html"_s << QString() << false << false
                                                         << false << QStringList();
    QTest::newRow("sign-up page") << signUp << QString() << true << false << true
                                  << QStringList{u"無料会員登録,登録した"_s};
    // The two effects of this page rest on different things: the mail opens for the page's name in
    // any folder, while the log line and the end of the wait need the risk folder.
    QTest::newRow("sign-up page outside the risk folder") << d + u"ads/send_spam_mail2.html"_s << QString() << false
                                                          << false << true << QStringList();
    // A frame arrives without changing the address shown: the mail follows
    // the shown address, the log the arrived one.
    QTest::newRow("sign-up page in a frame") << signUp << d + u"frames.html"_s << true << false << false
                                             << QStringList{u"無料会員登録,登録した"_s};
    QTest::newRow("a frame of the sign-up page") << d + u"frame.html"_s << signUp << false << false << true
                                                 << QStringList();
}

void SitePagesTest::arrival()
{
    QFETCH(QString, url);
    QFETCH(QString, shownUrl);
    QFETCH(bool, endsGeneratedPage);
    QFETCH(bool, leavesBoard);
    QFETCH(bool, opensSignUpMail);
    QFETCH(QStringList, logged);

    // The first argument is the page that arrived and the second is the address shown. An empty
    // column stands for the usual case, in which both are the same.
    const PageArrival arrival = pageArrivalAt(url, shownUrl.isEmpty() ? url : shownUrl);
    QCOMPARE(arrival.endsGeneratedPage, endsGeneratedPage);
    QCOMPARE(arrival.leavesBoard, leavesBoard);
    QCOMPARE(arrival.opensSignUpMail, opensSignUpMail);
    // The entries are joined to text in their order, so the comparison covers their number, their
    // order and their content, and an arrival without a log expects an empty list.
    QStringList entries;
    for (const LogEntry &entry : arrival.log)
        entries << entry.title + u',' + entry.detail;
    QCOMPARE(entries, logged);
}

// No test here opens a window, so the variant without a GUI application is enough and the tests
// run without a display. The include below it is needed because a class with Q_OBJECT is defined
// in this source file and not in a header.
QTEST_GUILESS_MAIN(SitePagesTest)
#include "tst_sitepages.moc"
