// What the room server never serves, against the real server process on a
// copy of the sample classroom: each request of the table is refused with
// its status and a Japanese text (a page: the pupil's next step, the
// logged reason below), says what it is (nosniff, a charset), writes
// nothing into the data folder, and is logged as one line (each row's
// refusal differs from the others': a repeat would be folded). What it
// serves says what it is, the seat page's modules JavaScript. Called with
// --help, the program prints how to call it; called wrongly, it says why.

#include "ServerProcess.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class ServerRefusals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refused_data();
    void refused();
    void served_data();
    void served();
    void pageModules();
    void phonePageCalls();
    void programCalls_data();
    void programCalls();
    void cleanupTestCase();

private:
    // The screen the seat's phone shows, as its state says.
    QString shownScreen() const;
    // A request's head for the seat PC01, with the cookie the row asks for.
    QByteArray request(const QByteArray &method, const QByteArray &target, const QByteArray &cookie,
                       const QByteArray &extraHeaders, const QByteArray &body) const;

    QTemporaryDir m_room;
    std::unique_ptr<ServerProcess> m_server;
    QByteArray m_cookie;
    // The key in the path of the seat's screen, as its state names it.
    QByteArray m_screenKey;
};

namespace {

// Every kind of page a phone makes, named for the PC that made it: each
// site's, and a lesson's record in the lesson's own folder.
QStringList generatedPages()
{
    return {u"fortune/tmp<PC>fortune.html"_s, u"bbs/tmp<PC>bbs.html"_s, u"risk/tmp<PC>risk.html"_s,
            u"price/tmp<PC>price.html"_s, u"number/tmp<PC>number.html"_s,
            u"lesson/phishing/tmp<PC>lesson.html"_s};
}

}

void ServerRefusals::initTestCase()
{
    QVERIFY(m_room.isValid());
    QVERIFY(copyClassroomData(m_room.path()));
    QDir data(m_room.path() + u"/data"_s);
    // A pupil's account can put links and folders into the data folder.
    QVERIFY(QFile::link(u"/etc/hostname"_s, data.filePath(u"study/out.html"_s)));
    QVERIFY(QFile::link(m_room.path(), data.filePath(u"study/room"_s)));
    QVERIFY(data.mkpath(u"study/folder.html"_s));
    // The pages the phones made, of every kind, PC01's and other PCs'.
    for (const QString &page : generatedPages()) {
        for (const QString &pc : {u"PC01"_s, u"PC02"_s, u"KYOSITU01"_s}) {
            QFile made(data.filePath(QString(page).replace(u"<PC>"_s, pc)));
            QVERIFY2(made.open(QIODevice::WriteOnly) && made.write("<p>" + pc.toLatin1() + " 192.0.2.7</p>") > 0,
                     qPrintable(made.fileName()));
        }
    }
    m_server = std::make_unique<ServerProcess>(m_room.path(), 3);
    QVERIFY(m_server->start());
    m_cookie = openedSeatCookie(*m_server, u"PC01"_s);
    QVERIFY(m_cookie.startsWith("tavoro_PC01="));
    // Its first use takes the seat, and gives the screen its key.
    m_screenKey = seatScreenKey(*m_server, u"PC01"_s, m_cookie);
    QVERIFY(!m_screenKey.isEmpty());
}

QByteArray ServerRefusals::request(const QByteArray &method, const QByteArray &target, const QByteArray &cookie,
                                   const QByteArray &extraHeaders, const QByteArray &body) const
{
    QByteArray head = method + ' ' + QByteArray(target).replace("/room/KEY/", "/room/" + m_screenKey + '/')
                      + " HTTP/1.1\r\nHost: x\r\n";
    if (cookie == "seat")
        head += "Cookie: " + m_cookie + "\r\n";
    else if (cookie == "other device")
        head += "Cookie: " + m_cookie.left(m_cookie.indexOf('.')) + ".someoneelse\r\n";
    else if (cookie == "wrong token")
        head += "Cookie: tavoro_PC01=wrongtoken" + m_cookie.mid(m_cookie.indexOf('.')) + "\r\n";
    head += extraHeaders;
    if (!body.isEmpty() && !extraHeaders.contains("Content-Length"))
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return head + "\r\n" + body;
}

QString ServerRefusals::shownScreen() const
{
    const RawAnswer state = rawRequest(m_server->port(), request("GET", "/seat/PC01/api/state", "seat", {}, {}));
    return QJsonDocument::fromJson(state.body).object().value(u"screen"_s).toString();
}

void ServerRefusals::refused_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("cookie");
    QTest::addColumn<QByteArray>("extraHeaders");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");

    const auto get = [](const char *name, const char *target, const char *cookie, int status) {
        QTest::newRow(name) << QByteArray("GET") << QByteArray(target) << QByteArray(cookie) << QByteArray()
                            << QByteArray() << status;
    };
    const auto post = [](const char *name, const char *call, const char *cookie, const QByteArray &body, int status) {
        QTest::newRow(name) << QByteArray("POST") << QByteArray("/seat/PC01/api/") + call << QByteArray(cookie)
                            << QByteArray("Content-Type: application/json\r\n") << body << status;
    };
    // Tokens and cookies.
    get("wrong token", "/seat/PC01?token=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "", 403);
    get("no token", "/seat/PC01", "", 403);
    get("empty token", "/seat/PC01?token=", "", 403);
    get("unknown seat", "/seat/PC99?token=x", "", 403);
    get("phone page without the cookie", "/seat/PC01/", "", 403);
    get("phone page with a wrong token", "/seat/PC01/", "wrong token", 403);
    get("another seat with this seat's screen key", "/seat/PC02/room/KEY/index.html", "seat", 403);
    get("state without the cookie", "/seat/PC01/api/state", "", 403);
    get("state from a device the seat was taken from", "/seat/PC01/api/state", "other device", 409);
    // The room's pages open with the key of the seat's screen, cookie or not.
    get("room page without the screen key", "/seat/PC01/room/index.html", "seat", 403);
    get("room page with a wrong screen key", "/seat/PC01/room/AAAAAAAAAAAAAAAA/index.html", "seat", 403);
    // The files of the data folder that are not pages.
    get("activity log", "/seat/PC01/room/KEY/log/log_PC01.dat", "seat", 403);
    get("sent-mail log", "/seat/PC01/room/KEY/mail_log/log_PC01.dat", "seat", 403);
    get("mailbox", "/seat/PC01/room/KEY/mail_box/log_PC02.dat", "seat", 403);
    get("board data", "/seat/PC01/room/KEY/bbs/bbsData.txt", "seat", 403);
    for (const QString &page : generatedPages()) {
        for (const QString &pc : {u"PC02"_s, u"KYOSITU01"_s}) {
            const QByteArray target = "/seat/PC01/room/KEY/" + QString(page).replace(u"<PC>"_s, pc).toLatin1();
            QTest::newRow(target.constData()) << QByteArray("GET") << target << QByteArray("seat") << QByteArray()
                                              << QByteArray() << 403;
        }
    }
    get("fortune messages", "/seat/PC01/room/KEY/fortune/message.txt", "seat", 403);
    // Outside the data folder.
    get("dots", "/seat/PC01/room/KEY/../seats/tokens", "seat", 403);
    get("encoded dots", "/seat/PC01/room/KEY/%2e%2e/seats/tokens", "seat", 403);
    get("encoded dots and slash", "/seat/PC01/room/KEY/%2e%2e%2fseats%2ftokens", "seat", 403);
    get("encoded slash", "/seat/PC01/room/KEY/study%2f..%2f..%2fserver.log", "seat", 403);
    get("absolute path", "/seat/PC01/room/KEY//etc/passwd", "seat", 403);
    get("link leading out", "/seat/PC01/room/KEY/study/out.html", "seat", 404);
    get("folder link leading out", "/seat/PC01/room/KEY/study/room/server.html", "seat", 404);
    get("a folder named like a page", "/seat/PC01/room/KEY/study/folder.html", "seat", 404);
    // No listings.
    get("data folder listing", "/seat/PC01/room/KEY/", "seat", 403);
    get("folder listing", "/seat/PC01/room/KEY/study/", "seat", 403);
    // Encodings.
    get("broken percent", "/seat/PC01/room/KEY/index%zz.html", "seat", 400);
    get("query not CP932", "/seat/PC01/room/KEY/fortune/fortune12.html?name=%81%7F", "seat", 400);
    get("broken percent in query", "/seat/PC01/room/KEY/fortune/fortune12.html?name=%8", "seat", 400);
    // The API: nothing acts on a request that is wrong.
    post("navigate, form not JSON", "navigate", "seat", "{\"url\": ", 400);
    post("navigate, JSON not UTF-8", "navigate", "seat",
         "{\"url\":\"/seat/PC01/room/KEY/fortune/fortune12.html\",\"form\":[\"\x8e\x52\"]}", 400);
    post("navigate, form values not texts", "navigate", "seat",
         "{\"url\":\"/seat/PC01/room/KEY/fortune/fortune12.html\",\"form\":[1,2]}", 400);
    post("navigate from a device the seat was taken from", "navigate", "other device",
         "{\"url\":\"/seat/PC01/room/KEY/fortune/fortune12.html\",\"form\":[\"x\",\"\"]}", 409);
    post("unknown key", "key", "seat", "{\"key\":\"Power\"}", 400);
    post("row not a number", "row", "seat", "{\"input\":{\"selectedRow\":\"1\"}}", 400);
    post("unknown call", "format", "seat", "{}", 404);
    // Calls that a page of another origin makes: another port of this host
    // is the same site to cookies, and a plain form or text needs no leave.
    const auto forged = [](const char *name, const QByteArray &method, const char *call, const QByteArray &headers,
                           int status) {
        QTest::newRow(name) << method << QByteArray("/seat/PC01/api/") + call << QByteArray("seat") << headers
                            << (method == "POST" ? QByteArray("{\"key\":\"Mail\"}") : QByteArray()) << status;
    };
    forged("key as text", "POST", "key", "Content-Type: text/plain\r\n", 415);
    forged("key as a form", "POST", "key", "Content-Type: application/x-www-form-urlencoded\r\n", 415);
    forged("key with no type", "POST", "key", "", 415);
    forged("key from another port", "POST", "key", "Content-Type: application/json\r\nOrigin: http://x:8080\r\n", 403);
    forged("key from another host", "POST", "key", "Content-Type: application/json\r\nOrigin: http://evil.example\r\n",
           403);
    forged("key from an opaque origin", "POST", "key", "Content-Type: application/json\r\nOrigin: null\r\n", 403);
    forged("key from the same site", "POST", "key",
           "Content-Type: application/json\r\nSec-Fetch-Site: same-site\r\n", 403);
    forged("key from another site", "POST", "key",
           "Content-Type: application/json\r\nSec-Fetch-Site: cross-site\r\n", 403);
    forged("state read by another site", "GET", "state", "Sec-Fetch-Site: cross-site\r\n", 403);
    get("a POST call by GET", "/seat/PC01/api/navigate", "seat", 405);
    QTest::newRow("form over the limit") << QByteArray("POST") << QByteArray("/seat/PC01/api/navigate")
                                         << QByteArray("seat") << QByteArray("Content-Length: 100000\r\n")
                                         << QByteArray() << 413;
    QTest::newRow("body of unknown length") << QByteArray("POST") << QByteArray("/seat/PC01/api/navigate")
                                            << QByteArray("seat") << QByteArray("Transfer-Encoding: chunked\r\n")
                                            << QByteArray() << 411;
    QTest::newRow("headers over the limit") << QByteArray("GET") << QByteArray("/seat/PC01/room/KEY/index.html")
                                            << QByteArray("seat")
                                            << QByteArray("X-Filler: ") + QByteArray(20000, 'a') + "\r\n"
                                            << QByteArray() << 431;
    QTest::newRow("address over the limit") << QByteArray("GET")
                                            << QByteArray("/seat/PC01/room/KEY/") + QByteArray(5000, 'a') + ".html"
                                            << QByteArray("seat") << QByteArray() << QByteArray() << 414;
    get("nothing there", "/nothing", "", 404);
    // What is only read takes nothing.
    QTest::newRow("the phone page's script posted to") << QByteArray("POST") << QByteArray("/phone/phone.js")
                                                       << QByteArray() << QByteArray("Content-Type: application/json\r\n")
                                                       << QByteArray("{}") << 405;
    QTest::newRow("the server's page deleted") << QByteArray("DELETE") << QByteArray("/") << QByteArray()
                                               << QByteArray() << QByteArray() << 405;
    get("phone asset with dots", "/phone/../tokens", "", 404);
}

void ServerRefusals::refused()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, cookie);
    QFETCH(QByteArray, extraHeaders);
    QFETCH(QByteArray, body);
    QFETCH(int, status);

    const QMap<QString, QByteArray> before = folderSnapshot(m_server->dataDir());
    const QStringList logBefore = m_server->logLines();
    const RawAnswer answer = rawRequest(m_server->port(), request(method, target, cookie, extraHeaders, body));

    QCOMPARE(answer.status, status);
    QCOMPARE(answer.headers.value("x-content-type-options"), QByteArray("nosniff"));
    QCOMPARE(answer.headers.value("cache-control"), QByteArray("no-store"));
    QVERIFY(answer.headers.value("content-type").contains("charset=UTF-8"));
    QVERIFY2(QString::fromUtf8(answer.body).contains(QRegularExpression(u"[\\x{3040}-\\x{30FF}]"_s)),
             answer.body.constData());
    QCOMPARE(folderSnapshot(m_server->dataDir()), before);
    // The seat's phone still shows its page: no key reached it.
    QCOMPARE(shownScreen(), u"Page"_s);

    // One line, naming the path but never a token.
    QTRY_COMPARE(m_server->logLines().size(), logBefore.size() + 1);
    const QString line = m_server->logLines().last();
    QVERIFY2(line.contains(u"拒否 "_s) && line.contains(u" %1 %2 "_s.arg(status).arg(QString::fromLatin1(method))),
             qPrintable(line));
    QVERIFY2(!line.contains(u"token="_s) && !line.contains(m_server->tokenOf(u"PC01"_s)), qPrintable(line));
    QVERIFY2(!line.contains(QString::fromLatin1(m_screenKey)), qPrintable(line));

    // A page tells the pupil what to do, and below it, for the teacher, the
    // status and the reason the log gives.
    if (!answer.headers.value("content-type").startsWith("text/html"))
        return;
    const QString page = QString::fromUtf8(answer.body);
    QVERIFY2(page.contains(QRegularExpression(u"<h1>.+</h1>\n<p>[^<]*ください。[^<]*</p>"_s)), qPrintable(page));
    // None of the server's folders, nor where a link of the data folder points.
    QVERIFY2(!page.contains(m_room.path()) && !page.contains(u"/etc/"_s), qPrintable(page));
    const QRegularExpressionMatch detail = QRegularExpression(u"<p class=\"detail\">HTTP (\\d+): (.+)</p>"_s).match(page);
    QVERIFY2(detail.hasMatch(), qPrintable(page));
    QCOMPARE(detail.captured(1).toInt(), status);
    const QString reason = detail.captured(2).replace(u"&quot;"_s, u"\""_s).replace(u"&amp;"_s, u"&"_s);
    QVERIFY2(line.endsWith(u": "_s + reason), qPrintable(line + u" / "_s + reason));
}

void ServerRefusals::served_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("cacheControl");
    QTest::newRow("home page") << QByteArray("/seat/PC01/room/KEY/index.html")
                               << QByteArray("text/html; charset=Shift_JIS") << QByteArray("no-cache");
    QTest::newRow("study page") << QByteArray("/seat/PC01/room/KEY/study/rika1.html")
                                << QByteArray("text/html; charset=Shift_JIS") << QByteArray("no-cache");
    QTest::newRow("style") << QByteArray("/seat/PC01/room/KEY/style.css") << QByteArray("text/css; charset=Shift_JIS")
                           << QByteArray("no-cache");
    QTest::newRow("form with a CP932 query") << QByteArray("/seat/PC01/room/KEY/fortune/fortune12.html?name=%8ER%93c")
                                             << QByteArray("text/html; charset=Shift_JIS") << QByteArray("no-cache");
    QTest::newRow("server's own page") << QByteArray("/") << QByteArray("text/html; charset=UTF-8")
                                       << QByteArray("no-store");
    QTest::newRow("the screen's script") << QByteArray("/phone/screen-bridge.js")
                                         << QByteArray("text/javascript; charset=UTF-8") << QByteArray("no-cache");
    // The seat's own made pages hold what the pupil typed: never stored.
    for (const QString &page : generatedPages()) {
        const QByteArray target = "/seat/PC01/room/KEY/" + QString(page).replace(u"<PC>"_s, u"PC01"_s).toLatin1();
        QTest::newRow(target.constData()) << target << QByteArray("text/html; charset=Shift_JIS")
                                          << QByteArray("no-store");
    }
}

void ServerRefusals::served()
{
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, cacheControl);
    // The room's pages need no cookie: a page sandboxed loads what it
    // needs without one. Its key opens them.
    const RawAnswer answer = rawRequest(m_server->port(), request("GET", target, "", {}, {}));
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.headers.value("content-type"), contentType);
    QCOMPARE(answer.headers.value("cache-control"), cacheControl);
    QCOMPARE(answer.headers.value("x-content-type-options"), QByteArray("nosniff"));
    // The screen's script reads the first form as the desktop's browser does.
    if (target == "/phone/screen-bridge.js")
        QVERIFY2(answer.body.contains("document.forms[0]") && !answer.body.contains("/* FIRST FORM */"),
                 answer.body.constData());
    const QByteArray room = "/seat/PC01/room/KEY/";
    if (!target.startsWith(room))
        return;
    // Sandboxed in an origin of its own, with the screen's script first.
    QVERIFY2(answer.headers.value("content-security-policy").contains("sandbox allow-scripts allow-forms"),
             answer.headers.value("content-security-policy").constData());
    QFile file(m_server->dataDir() + QString::fromLatin1(target.sliced(room.size()).split('?').first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    const QByteArray script = "<script src=\"/phone/screen-bridge.js\"></script>";
    if (contentType.startsWith("text/html")) {
        QVERIFY2(answer.body.startsWith(script) || answer.body.indexOf(script) == answer.body.indexOf('>') + 1,
                 answer.body.left(200).constData());
        QCOMPARE(QByteArray(answer.body).replace(script, ""), content);
    } else {
        QCOMPARE(answer.body, content);
    }
}

// The seat's page loads its script as modules, and a browser runs a module
// only when it comes as JavaScript: each module the page names, and each one
// those import, does. The seat's calls are a module that another page can
// share: it imports nothing and reaches into no document.
void ServerRefusals::pageModules()
{
    const RawAnswer page = rawRequest(m_server->port(), request("GET", "/seat/PC01/", "seat", {}, {}));
    QCOMPARE(page.status, 200);
    const QString html = QString::fromUtf8(page.body);
    QStringList pending;
    for (const QRegularExpressionMatch &script :
         QRegularExpression(u"<script type=\"module\" src=\"(/phone/[^\"]+)\"></script>"_s).globalMatch(html))
        pending.append(script.captured(1));
    QVERIFY2(!pending.isEmpty(), page.body.constData());
    QCOMPARE(html.count(u"<script"_s), pending.size());

    const QRegularExpression import(u"\\bfrom '\\./([^']+)';"_s);
    const QString seatApi = u"/phone/seat-api.js"_s;
    QHash<QString, QStringList> importsOf;
    QByteArray seatApiText;
    while (!pending.isEmpty()) {
        const QString path = pending.takeLast();
        if (importsOf.contains(path))
            continue;
        const RawAnswer module = rawRequest(m_server->port(), request("GET", path.toLatin1(), "", {}, {}));
        QVERIFY2(module.status == 200, qPrintable(path));
        QCOMPARE(module.headers.value("content-type"), QByteArray("text/javascript; charset=UTF-8"));
        QCOMPARE(module.headers.value("x-content-type-options"), QByteArray("nosniff"));
        QStringList &imports = importsOf[path];
        for (const QRegularExpressionMatch &imported : import.globalMatch(QString::fromUtf8(module.body)))
            imports.append(u"/phone/"_s + imported.captured(1));
        pending.append(imports);
        if (path == seatApi)
            seatApiText = module.body;
    }
    QVERIFY2(importsOf.contains(seatApi), qPrintable(importsOf.keys().join(u' ')));
    QCOMPARE(importsOf.value(seatApi), QStringList());
    QVERIFY(!seatApiText.contains("document"));
}

// The phone page's own calls say where they come from as browsers say it,
// and are answered: its key reaches the seat.
void ServerRefusals::phonePageCalls()
{
    const RawAnswer pressed = rawRequest(
        m_server->port(), request("POST", "/seat/PC01/api/key", "seat",
                                  "Content-Type: application/json; charset=utf-8\r\nOrigin: http://x\r\n"
                                  "Sec-Fetch-Site: same-origin\r\n",
                                  "{\"key\":\"Mail\"}"));
    QCOMPARE(pressed.status, 200);
    QCOMPARE(shownScreen(), u"MailMenu"_s);
}

void ServerRefusals::programCalls_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // What the usage follows on standard error; empty: the usage alone, on
    // standard output.
    QTest::addColumn<QString>("reason");
    QTest::newRow("--help") << QStringList{u"--help"_s} << 0 << QString();
    QTest::newRow("-h after a room") << QStringList{m_room.path(), u"-h"_s} << 0 << QString();
    QTest::newRow("an unknown option") << QStringList{m_room.path(), u"--verbose"_s, u"1"_s} << 2
                                       << u"不明なオプションです: \"--verbose\""_s;
    QTest::newRow("no room") << QStringList{} << 2 << u"教室のフォルダーが指定されていません。"_s;
}

void ServerRefusals::programCalls()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, reason);
    QProcess program;
    program.start(QStringLiteral(TAVORO_SERVER), arguments);
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    const QString usage = u"使い方: tavoro-server ROOM [--port N] [--bind ADDRESS] [--seats N] [--seat-names NAMES]\n"
                          "                     [--state DIR]\n"
                          "       tavoro-server --help\n"
                          "ROOM は data フォルダーを含む教室のフォルダーです。\n"
                          "NAMES は席の名前の頭（TAB なら TAB01 から --seats の数まで）か、\",\" で区切った名前と範囲"
                          "（TAB01-TAB30,PC05）です。\n"_s;
    if (reason.isEmpty()) {
        QCOMPARE(out, usage);
        QCOMPARE(err, QString());
    } else {
        QCOMPARE(out, QString());
        QCOMPARE(err, reason + u'\n' + usage);
    }
}

void ServerRefusals::cleanupTestCase()
{
    m_server.reset();
}

QTEST_GUILESS_MAIN(ServerRefusals)
#include "tst_serverrefusals.moc"
