/*
 * Parses the bytes of a scenario file into a Scenario, or throws an AppError at the first thing
 * wrong. readScenario decodes the bytes and hands the text to a Reader made for that one file.
 * Reader::read passes each key line to take until it meets 本文, and the lines after that become the
 * body. checkLink has to come last, since it needs the body as well as the pages and click pages
 * collected before it.
 */
#include "lesson/Scenario.h"

#include "mail/MailLink.h"
#include "platform/AppError.h"
#include "platform/Cp932.h"
#include "sites/LessonPages.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Keys are matched exactly once their blanks are trimmed. The error for an unknown key lists them
// in its own text, so a new key has to be added there too.
const QString SenderKey = u"差出人"_s;
const QString SubjectKey = u"件名"_s;
const QString PageKey = u"ページ"_s;
const QString ClickKey = u"クリック"_s;
const QString DataKey = u"データ"_s;
const QString FieldsKey = u"入力項目"_s;
const QString ChainKey = u"チェーン"_s;
const QString BodyKey = u"本文"_s;

// A teacher's editor saves UTF-8 (Notepad since 2019) or code page 932 (older
// ones, and the room's own files): whichever the bytes are.
QString textOf(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    // Stateless makes a sequence cut off at the end of the bytes an error, instead of being held
    // back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(view);
    // A single invalid sequence sends the whole file to code page 932; the two encodings are not
    // mixed within a file.
    return utf8.hasError() ? Cp932::toUnicode(view) : text;
}

// Blanks of either width, as a teacher typing Japanese leaves them.
QString trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c.isSpace() || c == u'\u3000'; };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// Collects one file's values in m_scenario, so a second file needs a second Reader. m_lineNumber
// follows the key lines only; checks made after that loop use fail, which names the file without a
// line.
class Reader
{
public:
    Reader(const QString &name, const QString &file) : m_file(file) { m_scenario.name = name; }

    Scenario read(const QString &text);

private:
    [[noreturn]] void fail(const QString &reason) const
    {
        throw AppError(u"シナリオ \"%1\": %2"_s.arg(m_file, reason));
    }
    [[noreturn]] void failAtLine(const QString &reason) const
    {
        throw AppError(u"シナリオ \"%1\" の %2 行目: %3"_s.arg(m_file).arg(m_lineNumber).arg(reason));
    }
    void take(const QString &key, const QString &value);
    void takeOnce(const QString &key, QString &field, const QString &value);
    QString pageAt(const QString &value) const;
    void checkLink();

    QString m_file;
    int m_lineNumber = 0;
    Scenario m_scenario;
    QStringList m_keysTaken;
};

// Gives the path with forward slashes, or fails. An empty part is refused as well as "..", so
// neither lesson//a.html nor a trailing slash passes. The message quotes the value as it was
// typed.
QString Reader::pageAt(const QString &value) const
{
    // Windows users write paths with backslashes.
    QString page = value;
    page.replace(u'\\', u'/');
    const QStringList parts = page.split(u'/');
    if (page.isEmpty() || page.startsWith(u'/') || page.contains(u':') || parts.contains(u".."_s)
        || parts.contains(QString()))
        failAtLine(u"ページ \"%1\" は data フォルダーの中のページを lesson/oneclick/prize.html のように書いてください"_s.arg(value));
    return page;
}

// Has to run before take adds the key to m_keysTaken, or the first occurrence would already count
// as a repeat.
void Reader::takeOnce(const QString &key, QString &field, const QString &value)
{
    if (m_keysTaken.contains(key))
        failAtLine(u"「%1」が二度あります"_s.arg(key));
    if (value.isEmpty())
        failAtLine(u"「%1」が空です"_s.arg(key));
    field = value;
}

void Reader::take(const QString &key, const QString &value)
{
    if (key == SenderKey) {
        takeOnce(key, m_scenario.senderName, value);
    } else if (key == SubjectKey) {
        takeOnce(key, m_scenario.subject, value);
    } else if (key == PageKey) {
        // ページ and クリック may stand on several lines, each adding one page, so they bypass takeOnce.
        m_scenario.pages.append(pageAt(value));
    } else if (key == ClickKey) {
        const QString page = pageAt(value);
        // The slash belongs to the prefix: a folder whose name merely begins the same way does not
        // match.
        if (!page.startsWith(LessonPages::folderName() + u'/'))
            failAtLine(u"クリックと数えるページ \"%1\" は lesson フォルダーの中に置いてください"_s.arg(value));
        m_scenario.clickPages.append(page);
    } else if (key == DataKey) {
        QString page;
        takeOnce(key, page, value);
        m_scenario.dataPage = pageAt(page);
        if (!LessonPages::isRecordPage(m_scenario.dataPage))
            failAtLine(u"データのページ \"%1\" は lesson フォルダーの中の、名前が _record.html で終わるページにしてください"_s.arg(value));
    } else if (key == FieldsKey) {
        QString fields;
        takeOnce(key, fields, value);
        // split keeps empty parts, so "ID、、名前" or a comma at the end gives an empty name and is
        // refused below. The order matters: the funnel pairs these names with the recorded lengths
        // by position.
        for (const QString &field : fields.split(QRegularExpression(u"[,、，]"_s)))
            m_scenario.dataFields.append(trimmed(field));
        if (m_scenario.dataFields.contains(QString()))
            failAtLine(u"入力項目の名前に空のものがあります"_s);
    } else if (key == ChainKey) {
        takeOnce(key, m_scenario.chainText, value);
    } else {
        failAtLine(u"「%1」という項目はありません（書ける項目: 差出人、件名、ページ、クリック、データ、入力項目、チェーン、本文）"_s.arg(key));
    }
    // Reached only for an accepted value, as every failure above throws; read looks here for the
    // required keys.
    m_keysTaken.append(key);
}

void Reader::checkLink()
{
    const std::optional<QString> link = MailLink::find(m_scenario.body);
    if (!link)
        fail(u"本文にリンク（%1 で始まるアドレス）がありません"_s.arg(VirtualSitePrefix));
    if (!link->startsWith(VirtualSitePrefix))
        fail(u"本文のリンク \"%1\" が %2 で始まっていません"_s.arg(*link, VirtualSitePrefix));
    m_scenario.link = *link;
    QString linkPage = link->sliced(VirtualSitePrefix.size());
    // For a link ending in prize.html?id=3 the page is prize.html, while m_scenario.link keeps the
    // whole address.
    if (const qsizetype query = linkPage.indexOf(QRegularExpression(u"[?#]"_s)); query >= 0)
        linkPage.truncate(query);
    if (linkPage.isEmpty() || linkPage.split(u'/').contains(u".."_s))
        fail(u"本文のリンク \"%1\" が data フォルダーのページを指していません"_s.arg(*link));
    // Removed before it is put in front, so that a page also given under ページ is not listed twice:
    // a, b with a link to b becomes b, a.
    m_scenario.pages.removeAll(linkPage);
    m_scenario.pages.prepend(linkPage);
    // Without a クリック line the link's own page counts, but only when it lies in the lesson folder;
    // otherwise the list stays empty.
    if (m_scenario.clickPages.isEmpty() && linkPage.startsWith(LessonPages::folderName() + u'/'))
        m_scenario.clickPages.append(linkPage);
}

Scenario Reader::read(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        // Done for the body, which thereby has LF alone; key lines are trimmed later anyway.
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    qsizetype bodyStart = -1;
    // Stops once bodyStart is set, so body lines holding "=" or starting with "#" are not taken
    // for keys or comments.
    for (qsizetype index = 0; index < lines.size() && bodyStart < 0; ++index) {
        m_lineNumber = int(index) + 1;
        const QString line = trimmed(lines[index]);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Only the first equals sign splits, so "件名 = a=b" has the value a=b.
        const qsizetype equals = line.indexOf(QRegularExpression(u"[=＝]"_s));
        if (equals < 0)
            failAtLine(u"「項目 = 値」の形ではありません: %1"_s.arg(line));
        const QString key = trimmed(line.first(equals));
        const QString value = trimmed(line.sliced(equals + 1));
        if (key != BodyKey) {
            take(key, value);
            continue;
        }
        if (!value.isEmpty())
            failAtLine(u"本文は「本文 =」の次の行から書いてください"_s);
        bodyStart = index + 1;
    }
    for (const QString &key : {SenderKey, SubjectKey}) {
        if (!m_keysTaken.contains(key))
            fail(u"「%1 =」の行がありません"_s.arg(key));
    }
    if (bodyStart < 0)
        fail(u"「本文 =」の行がありません。本文はその次の行から書きます"_s);
    // When 本文 is the last line, bodyStart equals the number of lines and the slice is empty, which
    // the check below reports.
    QStringList body = lines.sliced(bodyStart);
    while (!body.isEmpty() && trimmed(body.last()).isEmpty())
        body.removeLast();
    m_scenario.body = body.join(u'\n');
    if (trimmed(m_scenario.body).isEmpty())
        fail(u"本文が空です"_s);
    checkLink();
    // Checked only now because the two keys may stand in either order.
    if (!m_scenario.dataFields.isEmpty() && m_scenario.dataPage.isEmpty())
        fail(u"入力項目がありますが、データのページがありません"_s);
    return m_scenario;
}

}

Scenario readScenario(const QByteArray &bytes, const QString &name, const QString &file)
{
    return Reader(name, file).read(textOf(bytes));
}
