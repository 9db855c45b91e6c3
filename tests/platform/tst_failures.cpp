// Failures told together: a text of several reasons reads as sentences, every
// line ending with its full stop.

#include "platform/Failures.h"

#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

class TestFailures : public QObject
{
    Q_OBJECT

private slots:
    void everyLineEndsWithItsFullStop_data();
    void everyLineEndsWithItsFullStop();
    void raisedTogetherEveryLineASentence();
    void toldTogetherUnderAHeading();
};

void TestFailures::everyLineEndsWithItsFullStop_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("two reasons") << u"ファイル \"/d/a\" を読み込めません: 名前付きパイプです\nファイル \"/d/b\" がありません"_s
                                 << u"ファイル \"/d/a\" を読み込めません: 名前付きパイプです。\nファイル \"/d/b\" がありません。"_s;
    QTest::newRow("a heading and its reasons") << u"メールはどのPCにも届きませんでした\nPC02: 見つかりません"_s
                                               << u"メールはどのPCにも届きませんでした。\nPC02: 見つかりません。"_s;
    QTest::newRow("each line by its own letters") << u"Cannot read /d/a\nファイルがありません"_s
                                                  << u"Cannot read /d/a.\nファイルがありません。"_s;
    QTest::newRow("lines that have theirs") << u"送信しました。\nDisk full."_s << u"送信しました。\nDisk full."_s;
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
    const QList<std::exception_ptr> failures{
        failureOf([] { throw AppError(u"ファイル \"/d/a\" を読み込めません: リンクです"_s); }),
        nullptr,
        failureOf([] { throw AppError(u"メールはどのPCにも届きませんでした\nファイル \"/d/log\" に追記できません"_s); }),
        failureOf([] { throw std::runtime_error("disk full"); }),
        failureOf([] { throw AppError(u"ファイル \"/d/a\" を読み込めません: リンクです。"_s); }),
    };
    QString told;
    try {
        raiseTogether(failures);
    } catch (const AppError &error) {
        told = error.text();
    }
    QCOMPARE(told, u"ファイル \"/d/a\" を読み込めません: リンクです。\n"
                   "メールはどのPCにも届きませんでした。\nファイル \"/d/log\" に追記できません。\n"
                   "disk full."_s);
}

void TestFailures::toldTogetherUnderAHeading()
{
    const QList<std::exception_ptr> failures{
        failureOf([] { throw AppError(u"ファイル \"/d/a\" を読み込めません: 名前付きパイプです"_s); }),
        failureOf([] { throw AppError(u"ファイル \"/d/b\" を読み込めません: リンクです"_s); }),
        failureOf([] { throw AppError(u"ファイル \"/d/a\" を読み込めません: 名前付きパイプです"_s); }),
    };
    QCOMPARE(textTogether(failures), u"ファイル \"/d/a\" を読み込めません: 名前付きパイプです。\n"
                                     "ファイル \"/d/b\" を読み込めません: リンクです。"_s);
    // Only one left: told all the same, for a heading to stand over it.
    QCOMPARE(textTogether(failures.mid(2)), u"ファイル \"/d/a\" を読み込めません: 名前付きパイプです。"_s);
    QCOMPARE(textTogether({nullptr}), QString());
}

QTEST_GUILESS_MAIN(TestFailures)
#include "tst_failures.moc"
