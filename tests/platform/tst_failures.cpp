// Failures told together: a text of several reasons reads as sentences, every
// line ending with its full stop; and the system's reasons told in Japanese.

#include "platform/Failures.h"
#include "platform/FileErrorReason.h"

#include <QRegularExpression>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <stdexcept>

using namespace Qt::StringLiterals;

// failureOf here gives back the exception itself as a std::exception_ptr, for raiseTogether and
// textTogether to work on. The helper of that name in the tests that include FileChecks.h gives
// the text instead.
class TestFailures : public QObject
{
    Q_OBJECT

private slots:
    void everyLineEndsWithItsFullStop_data();
    void everyLineEndsWithItsFullStop();
    void raisedTogetherEveryLineASentence();
    void toldTogetherUnderAHeading();
    void systemReasonsInJapanese_data();
    void systemReasonsInJapanese();
    void rareReasonKeepsTheSystemsWords();
};

void TestFailures::everyLineEndsWithItsFullStop_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Neither line has a stop, so both get one; the stop goes before the line break, not just at
    // the end of the whole text.
    QTest::newRow("two reasons") << u"ファイル \"/d/a\" を読み込めません: 名前付きパイプです\nファイル \"/d/b\" がありません"_s
                                 << u"ファイル \"/d/a\" を読み込めません: 名前付きパイプです。\nファイル \"/d/b\" がありません。"_s;
    // A line that mixes Latin letters and Japanese, such as the one for PC02, gets the Japanese
    // stop.
    QTest::newRow("a heading and its reasons") << u"メールはどのPCにも届きませんでした\nPC02: 見つかりません"_s
                                               << u"メールはどのPCにも届きませんでした。\nPC02: 見つかりません。"_s;
    // The stop is chosen line by line: the English line gets "." and the Japanese one below it
    // "。".
    QTest::newRow("each line by its own letters") << u"Cannot read /d/a\nファイルがありません"_s
                                                  << u"Cannot read /d/a.\nファイルがありません。"_s;
    // Either kind of stop counts as one, so a finished text comes back as it was and may pass
    // through withFullStop twice.
    QTest::newRow("lines that have theirs") << u"送信しました。\nDisk full."_s << u"送信しました。\nDisk full."_s;
    // Split at its breaks, the text has an empty second line and an empty rest after the last
    // break. Neither gets a stop, and the breaks stay where they are.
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
    // Five entries of which three are told. The null pointer stands for a step that did not fail
    // and is passed over. The last entry equals the first once that has its stop, so likeness is
    // judged on the finished sentences, not on the raw texts.
    const QList<std::exception_ptr> failures{
        failureOf([] { throw AppError(u"ファイル \"/d/a\" を読み込めません: リンクです"_s); }),
        nullptr,
        failureOf([] { throw AppError(u"メールはどのPCにも届きませんでした\nファイル \"/d/log\" に追記できません"_s); }),
        failureOf([] { throw std::runtime_error("disk full"); }),
        failureOf([] { throw AppError(u"ファイル \"/d/a\" を読み込めません: リンクです。"_s); }),
    };
    // Stays empty if nothing is thrown, so the comparison below fails in that case too. An
    // exception of another type would pass the catch and fail the test.
    QString told;
    try {
        raiseTogether(failures);
    } catch (const AppError &error) {
        told = error.text();
    }
    // The reasons keep the order of their first appearance. The text of two lines gets a stop on
    // both, and the std::runtime_error is told by its what() text, here with an English stop.
    QCOMPARE(told, u"ファイル \"/d/a\" を読み込めません: リンクです。\n"
                   "メールはどのPCにも届きませんでした。\nファイル \"/d/log\" に追記できません。\n"
                   "disk full."_s);
}

void TestFailures::toldTogetherUnderAHeading()
{
    // The third failure repeats the first, as when two steps stumble over the same file, and must
    // not be told twice.
    const QList<std::exception_ptr> failures{
        failureOf([] { throw AppError(u"ファイル \"/d/a\" を読み込めません: 名前付きパイプです"_s); }),
        failureOf([] { throw AppError(u"ファイル \"/d/b\" を読み込めません: リンクです"_s); }),
        failureOf([] { throw AppError(u"ファイル \"/d/a\" を読み込めません: 名前付きパイプです"_s); }),
    };
    // The same joining as in raiseTogether, but handed back as a text where that throws.
    QCOMPARE(textTogether(failures), u"ファイル \"/d/a\" を読み込めません: 名前付きパイプです。\n"
                                     "ファイル \"/d/b\" を読み込めません: リンクです。"_s);
    // Only one left: told all the same, for a heading to stand over it.
    QCOMPARE(textTogether(failures.mid(2)), u"ファイル \"/d/a\" を読み込めません: 名前付きパイプです。"_s);
    // A list that holds no real failure gives an empty text, by which a caller can tell that there
    // is nothing to report.
    QCOMPARE(textTogether({nullptr}), QString());
}

// Each row gives an errno value and a part of the sentence that must be told for it. Several
// values share a sentence, since they mean the same to the reader.
void TestFailures::systemReasonsInJapanese_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("said");

    QTest::newRow("missing") << ENOENT << u"見つかりません"_s;
    // ENOTDIR comes when a part of the path that should be a folder is a file. For the reader the
    // file asked for is simply not there.
    QTest::newRow("a file for a folder on the way") << ENOTDIR << u"見つかりません"_s;
    QTest::newRow("denied") << EACCES << u"アクセスが拒否されました"_s;
    QTest::newRow("not permitted") << EPERM << u"アクセスが拒否されました"_s;
    // tst_diskfaults meets this one on a real read-only disk and expects the same words.
    QTest::newRow("read-only disk") << EROFS << u"アクセスが拒否されました"_s;
    QTest::newRow("full disk") << ENOSPC << u"空きがありません"_s;
    // The disk itself may have room here; the user's share of it is used up.
    QTest::newRow("over the quota") << EDQUOT << u"空きがありません"_s;
    QTest::newRow("too large") << EFBIG << u"大きすぎます"_s;
    QTest::newRow("a folder") << EISDIR << u"フォルダーです"_s;
    QTest::newRow("already there") << EEXIST << u"既にあります"_s;
    QTest::newRow("folder not empty") << ENOTEMPTY << u"空ではありません"_s;
    QTest::newRow("name too long") << ENAMETOOLONG << u"長すぎます"_s;
    QTest::newRow("link loop") << ELOOP << u"リンク"_s;
    // What a non-blocking flock gives when another holder has the lock. On Linux it is the same
    // number as EAGAIN.
    QTest::newRow("held by another program") << EWOULDBLOCK << u"使用中です"_s;
    QTest::newRow("busy") << EBUSY << u"使用中です"_s;
    QTest::newRow("too many open files") << EMFILE << u"多すぎます"_s;
    QTest::newRow("too many open files in the system") << ENFILE << u"多すぎます"_s;
    QTest::newRow("no memory") << ENOMEM << u"メモリ"_s;
    QTest::newRow("input or output failed") << EIO << u"読み書きのエラー"_s;
    // From here on the errors come from folders on a network share. They differ in how the
    // connection was lost, but all are told as the server being out of reach.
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
    // Just a part is compared, so the sentence around it may change. The whole reason is printed
    // when the check fails.
    QVERIFY2(reason.contains(said), qPrintable(reason));
    // One Latin letter is enough to fail, so a sentence cannot name an errno constant or pass on a
    // piece of strerror's text.
    QVERIFY2(!reason.contains(QRegularExpression(u"[A-Za-z]"_s)), qPrintable(reason));
}

// One with no words of its own is told by its number and the system's words,
// for whoever helps the teacher.
void TestFailures::rareReasonKeepsTheSystemsWords()
{
    // EDOM is an error of mathematical functions, which file calls do not give, so it stands for a
    // value without a sentence of its own. It must then be told as "システムのエラー", the number and
    // strerror's text.
    const QString reason = fileErrorReason(EDOM);
    QVERIFY2(reason.startsWith(u"システムのエラー %1"_s.arg(EDOM)), qPrintable(reason));
    QVERIFY2(reason.contains(QString::fromLocal8Bit(std::strerror(EDOM))), qPrintable(reason));
}

QTEST_GUILESS_MAIN(TestFailures)
#include "tst_failures.moc"
