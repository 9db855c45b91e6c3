// Failures told together: a text of several reasons reads as sentences, every
// line ending with its full stop; the words a pupil reads of a failure; and
// the system's reasons told in Japanese.

#include "platform/Failures.h"
#include "platform/FileErrorReason.h"
#include "platform/PupilWords.h"

#include <QRegularExpression>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// How a failure comes to be raised, for the words it carries.
enum class Raised {
    WithWords,
    WithoutWords,
    Standard,
    // A failure without words of its own passes through withPupilWords, which lends it the step's
    // words.
    WordsGivenOnTheWay,
    WordsFromDeeperIn,
    StandardOnTheWay,
    // The failure raised first has no words here; the second has. The words taken must therefore
    // come from the first failure that carries some, not simply from the first failure.
    TogetherFirstWithWords,
    TogetherNoneWithWords,
};

// Builds the failure for one table row and hands it back caught, as failureOf does with whatever
// its step throws. The three lambdas are the plain cases, and the combined cases wrap or join
// those same three, so their texts can be expected unchanged.
std::exception_ptr raisedAs(Raised how)
{
    // The second argument holds the pupil words, kept apart from the text, which names the file
    // and the reason.
    const auto withWords = [] { throw AppError(u"ファイル \"/d/b\" に追記できません: 使用中です"_s, u"深い言葉。"_s); };
    const auto withoutWords = [] { throw AppError(u"ファイル \"/d/a\" を読み込めません: リンクです"_s); };
    const auto standard = [] { throw std::runtime_error("disk full"); };
    switch (how) {
    case Raised::WithWords: return failureOf(withWords);
    case Raised::WithoutWords: return failureOf(withoutWords);
    case Raised::Standard: return failureOf(standard);
    case Raised::WordsGivenOnTheWay: return failureOf([&] { withPupilWords(u"途中の言葉。"_s, withoutWords); });
    case Raised::WordsFromDeeperIn: return failureOf([&] { withPupilWords(u"途中の言葉。"_s, withWords); });
    // An exception that is not an AppError goes through withPupilWords unchanged, so the words
    // given here are lost and the general ones are expected later.
    case Raised::StandardOnTheWay: return failureOf([&] { withPupilWords(u"途中の言葉。"_s, standard); });
    case Raised::TogetherFirstWithWords:
        return failureOf([&] { raiseTogether({failureOf(standard), failureOf(withWords), failureOf(withoutWords)}); });
    case Raised::TogetherNoneWithWords:
        return failureOf([&] { raiseTogether({failureOf(withoutWords), failureOf(standard)}); });
    }
    // Each enumerator returns above. Coming here is undefined behaviour, so a new way of raising
    // needs its own case in the switch.
    Q_UNREACHABLE();
}

}

// Qt Test runs each private slot as a test, except those ending in _data, which it calls first to
// fill the table for the slot of the same name. Renaming one of a pair without the other leaves
// the test without its rows.
class TestFailures : public QObject
{
    Q_OBJECT

private slots:
    void everyLineEndsWithItsFullStop_data();
    void everyLineEndsWithItsFullStop();
    void raisedTogetherEveryLineASentence();
    void toldTogetherUnderAHeading();
    void pupilWordsTravelWithTheFailure_data();
    void pupilWordsTravelWithTheFailure();
    void stepWithPupilWordsGivesItsValue();
    void pupilWordsSayWhatToDo_data();
    void pupilWordsSayWhatToDo();
    void systemReasonsInJapanese_data();
    void systemReasonsInJapanese();
    void rareReasonKeepsTheSystemsWords();
};

void TestFailures::everyLineEndsWithItsFullStop_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("two reasons") << u"ファイル \"/d/a\" を読み込めません: 名前付きパイプです\nファイル \"/d/b\" がありません"_s
                                 << u"ファイル \"/d/a\" を読み込めません: 名前付きパイプです。\nファイル \"/d/b\" がありません。"_s;
    QTest::newRow("a heading and its reasons") << u"メールはどのパソコンにも届きませんでした\nPC02: 見つかりません"_s
                                               << u"メールはどのパソコンにも届きませんでした。\nPC02: 見つかりません。"_s;
    // The stop is chosen line by line, not once for the whole text: the English line gets "." and
    // the Japanese one "。".
    QTest::newRow("each line by its own letters") << u"Cannot read /d/a\nファイルがありません"_s
                                                  << u"Cannot read /d/a.\nファイルがありません。"_s;
    QTest::newRow("lines that have theirs") << u"送信しました。\nDisk full."_s << u"送信しました。\nDisk full."_s;
    // Cut at its line ends this text gives four pieces, the second and fourth empty. Only the
    // third, 読めません, gains a stop, and the newline at the end stays the last character.
    QTest::newRow("empty lines stay empty") << u"保存しました。\n\n読めません\n"_s << u"保存しました。\n\n読めません。\n"_s;
}

void TestFailures::everyLineEndsWithItsFullStop()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(withFullStop(text), expected);
}

void TestFailures::raisedTogetherEveryLineASentence()
{
    // The null entry stands for a step that did not fail and must add no line. The last entry
    // differs from the first only by its full stop, so the two count as the same reason only if
    // they are compared with their stops in place: four failures give three reasons, on four
    // lines.
    const QList<std::exception_ptr> failures{
        failureOf([] { throw AppError(u"ファイル \"/d/a\" を読み込めません: リンクです"_s); }),
        nullptr,
        failureOf([] { throw AppError(u"メールはどのパソコンにも届きませんでした\nファイル \"/d/log\" に追記できません"_s); }),
        failureOf([] { throw std::runtime_error("disk full"); }),
        failureOf([] { throw AppError(u"ファイル \"/d/a\" を読み込めません: リンクです。"_s); }),
    };
    // Stays empty if raiseTogether throws nothing, so the comparison below fails then too. The
    // result is caught as an AppError although one of the reasons was a std::runtime_error.
    QString told;
    try {
        raiseTogether(failures);
    } catch (const AppError &error) {
        told = error.text();
    }
    QCOMPARE(told, u"ファイル \"/d/a\" を読み込めません: リンクです。\n"
                   "メールはどのパソコンにも届きませんでした。\nファイル \"/d/log\" に追記できません。\n"
                   "disk full."_s);
}

void TestFailures::toldTogetherUnderAHeading()
{
    // The third failure repeats the first word for word, so the joined text has two lines, in the
    // order in which the reasons first came.
    const QList<std::exception_ptr> failures{
        failureOf([] { throw AppError(u"ファイル \"/d/a\" を読み込めません: 名前付きパイプです"_s); }),
        failureOf([] { throw AppError(u"ファイル \"/d/b\" を読み込めません: リンクです"_s); }),
        failureOf([] { throw AppError(u"ファイル \"/d/a\" を読み込めません: 名前付きパイプです"_s); }),
    };
    QCOMPARE(textTogether(failures), u"ファイル \"/d/a\" を読み込めません: 名前付きパイプです。\n"
                                     "ファイル \"/d/b\" を読み込めません: リンクです。"_s);
    // Only one left: told all the same, for a heading to stand over it.
    QCOMPARE(textTogether(failures.mid(2)), u"ファイル \"/d/a\" を読み込めません: 名前付きパイプです。"_s);
    // With nothing but null there is no reason to tell, and the text is empty rather than a lone
    // full stop.
    QCOMPARE(textTogether({nullptr}), QString());
}

void TestFailures::pupilWordsTravelWithTheFailure_data()
{
    QTest::addColumn<Raised>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words");  // empty: the general ones

    // These two must match the texts thrown in raisedAs, letter for letter; change them together.
    const QString held = u"ファイル \"/d/b\" に追記できません: 使用中です"_s;
    const QString link = u"ファイル \"/d/a\" を読み込めません: リンクです"_s;
    QTest::newRow("its own words") << Raised::WithWords << held << u"深い言葉。"_s;
    QTest::newRow("no words of its own") << Raised::WithoutWords << link << QString();
    QTest::newRow("a standard exception") << Raised::Standard << u"disk full"_s << QString();
    QTest::newRow("words given on the way out") << Raised::WordsGivenOnTheWay << link << u"途中の言葉。"_s;
    QTest::newRow("words from deeper in are kept") << Raised::WordsFromDeeperIn << held << u"深い言葉。"_s;
    QTest::newRow("a standard exception passes as it is") << Raised::StandardOnTheWay << u"disk full"_s << QString();
    // Joined texts gain a full stop on each line, while a failure told alone keeps its text as
    // thrown: "disk full." here, "disk full" in the rows above.
    QTest::newRow("raised together: the first words")
        << Raised::TogetherFirstWithWords << u"disk full.\n"_s + held + u"。\n"_s + link + u"。"_s << u"深い言葉。"_s;
    QTest::newRow("raised together without words")
        << Raised::TogetherNoneWithWords << link + u"。\ndisk full."_s << QString();
}

// The words go with the failure, whatever handles it on the way; the text,
// which names the file and the reason, is never changed by them.
void TestFailures::pupilWordsTravelWithTheFailure()
{
    QFETCH(Raised, how);
    QFETCH(QString, text);
    QFETCH(QString, words);

    const std::exception_ptr failure = raisedAs(how);
    QVERIFY(failure);
    QCOMPARE(failureText(failure), text);
    // An empty column stands for the general words, those of Failed::Phone, so the rows need not
    // repeat them.
    QCOMPARE(pupilWordsOf(failure), words.isEmpty() ? PupilWords::failed(PupilWords::Failed::Phone) : words);
}

void TestFailures::stepWithPupilWordsGivesItsValue()
{
    // When the step does not throw, its result comes back through withPupilWords and the words go
    // unused.
    QCOMPARE(withPupilWords(u"言葉。"_s, [] { return u"ページ"_s; }), u"ページ"_s);
}

void TestFailures::pupilWordsSayWhatToDo_data()
{
    using PupilWords::Failed;
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("listed");  // the PCs the words name, as they list them
    QTest::addColumn<QString>("toDo");    // what the pupil is told to do, the teacher last

    const QString tryAgain = u"もう一度やってみて、だめなら先生に知らせてください。"_s;
    const QString sendNoMore = u"同じメールをもう一度送らないで、先生に知らせてください。"_s;
    QTest::newRow("anything") << PupilWords::failed(Failed::Phone) << QString() << tryAgain;
    QTest::newRow("start") << PupilWords::failed(Failed::Start) << QString()
                           << u"ケータイをとじて、もう一度開いてみて、だめなら先生に知らせてください。"_s;
    QTest::newRow("page") << PupilWords::failed(Failed::Page) << QString() << tryAgain;
    QTest::newRow("record") << PupilWords::failed(Failed::Record) << QString()
                            << u"ケータイはこのまま使えます。先生に知らせてください。"_s;
    QTest::newRow("receive") << PupilWords::failed(Failed::Receive) << QString() << tryAgain;
    QTest::newRow("send") << PupilWords::failed(Failed::Send) << QString()
                          << u"もう一度送ってみて、だめなら先生に知らせてください。"_s;
    // With no PC to name, the first line must end in a plain "ませんでした。", yet the advice is still
    // not to send again.
    QTest::newRow("sent, not recorded") << PupilWords::sentButNotTo({}) << QString() << sendNoMore;
    QTest::newRow("sent, not to two PCs")
        << PupilWords::sentButNotTo({u"PC02"_s, u"PC03"_s}) << u"PC02、PC03"_s << sendNoMore;
}

// Each says first what could not be done, then on a line of its own what to
// do: a mail that went out must not be sent twice.
void TestFailures::pupilWordsSayWhatToDo()
{
    QFETCH(QString, words);
    QFETCH(QString, listed);
    QFETCH(QString, toDo);

    // QCOMPARE leaves the function when it fails, so both lines exist where they are indexed
    // below.
    const QStringList lines = words.split(u'\n');
    QCOMPARE(lines.size(), 2);
    // For PC02 and PC03 the line must end "ませんでした: PC02、PC03。"; the wording before that is left
    // free.
    QVERIFY2(lines[0].endsWith(listed.isEmpty() ? u"ませんでした。"_s : u"ませんでした: "_s + listed + u'。'),
             qPrintable(words));
    QCOMPARE(lines[1], toDo);
    // No file, no reason: those are the text's, below the words.
    QVERIFY2(!words.contains(u"ファイル"_s) && !words.contains(u'"'), qPrintable(words));
}

// The second column need only be contained in the reason, so short pieces such as リンク or メモリ are
// enough. Several error numbers may share one reason.
void TestFailures::systemReasonsInJapanese_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("said");

    QTest::newRow("missing") << ENOENT << u"見つかりません"_s;
    QTest::newRow("a file for a folder on the way") << ENOTDIR << u"見つかりません"_s;
    QTest::newRow("denied") << EACCES << u"アクセスが拒否されました"_s;
    QTest::newRow("not permitted") << EPERM << u"アクセスが拒否されました"_s;
    QTest::newRow("read-only disk") << EROFS << u"アクセスが拒否されました"_s;
    QTest::newRow("full disk") << ENOSPC << u"空きがありません"_s;
    QTest::newRow("over the quota") << EDQUOT << u"空きがありません"_s;
    QTest::newRow("too large") << EFBIG << u"大きすぎます"_s;
    QTest::newRow("a folder") << EISDIR << u"フォルダーです"_s;
    QTest::newRow("already there") << EEXIST << u"既にあります"_s;
    QTest::newRow("folder not empty") << ENOTEMPTY << u"空ではありません"_s;
    QTest::newRow("name too long") << ENAMETOOLONG << u"長すぎます"_s;
    QTest::newRow("link loop") << ELOOP << u"リンク"_s;
    // This is the error a non-blocking lock request gives while another program holds the lock.
    QTest::newRow("held by another program") << EWOULDBLOCK << u"使用中です"_s;
    QTest::newRow("busy") << EBUSY << u"使用中です"_s;
    QTest::newRow("too many open files") << EMFILE << u"多すぎます"_s;
    QTest::newRow("too many open files in the system") << ENFILE << u"多すぎます"_s;
    QTest::newRow("no memory") << ENOMEM << u"メモリ"_s;
    QTest::newRow("input or output failed") << EIO << u"読み書きのエラー"_s;
    // From here on, the seven errors of a network share are all told as one reason, the server
    // that cannot be reached.
    QTest::newRow("share gone stale") << ESTALE << u"サーバーに接続できません"_s;
    QTest::newRow("share not connected") << ENOTCONN << u"サーバーに接続できません"_s;
    QTest::newRow("share timed out") << ETIMEDOUT << u"サーバーに接続できません"_s;
    QTest::newRow("server down") << EHOSTDOWN << u"サーバーに接続できません"_s;
    QTest::newRow("server unreachable") << EHOSTUNREACH << u"サーバーに接続できません"_s;
    QTest::newRow("network down") << ENETDOWN << u"サーバーに接続できません"_s;
    QTest::newRow("connection reset") << ECONNRESET << u"サーバーに接続できません"_s;
}

// A reason the teacher reads holds no word of the system's English.
void TestFailures::systemReasonsInJapanese()
{
    QFETCH(int, error);
    QFETCH(QString, said);

    const QString reason = fileErrorReason(error);
    QVERIFY2(reason.contains(said), qPrintable(reason));
    // A single Latin letter fails the row, so neither the system's message nor a name like EIO can
    // slip into a reason.
    QVERIFY2(!reason.contains(QRegularExpression(u"[A-Za-z]"_s)), qPrintable(reason));
}

// One with no words of its own is told by its number and the system's words,
// for whoever helps the teacher.
void TestFailures::rareReasonKeepsTheSystemsWords()
{
    // EDOM belongs to mathematical functions, so it serves as a number for which no file reason is
    // worded.
    const QString reason = fileErrorReason(EDOM);
    QVERIFY2(reason.startsWith(u"システムのエラー %1"_s.arg(EDOM)), qPrintable(reason));
    // The system's words depend on platform and locale, so they are asked for at run time and
    // decoded from the local encoding instead of being written out here.
    QVERIFY2(reason.contains(QString::fromLocal8Bit(std::strerror(EDOM))), qPrintable(reason));
}

// Makes a main with a QCoreApplication only, so the test needs no display. The moc file is
// included after it because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestFailures)
#include "tst_failures.moc"
