/*
 * Checks that installing Qt's translations changes the texts of Qt's own file dialog. Each test
 * installs a translator for a locale, or with no argument, then builds a fresh dialog and looks
 * for the expected words among its buttons and labels. The translator is kept in m_installed, and
 * cleanup() removes it before the next row, so one language cannot colour another.
 */
#include "desktop/QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// "保存(&S)" and "&Save" as the user reads them: "保存", "Save".
QString withoutMnemonic(QString text)
{
    // The bracketed form goes first: with the ampersand removed before it, "保存(&S)" would be left
    // as "保存(S)".
    return text.remove(QRegularExpression(u"\\(&.\\)"_s)).remove(u'&');
}

// The texts of the standard file dialog as the desk opens it (Qt's own
// dialog, not the desktop's): its buttons and labels, mnemonics removed.
QStringList dialogTexts(QFileDialog::AcceptMode acceptMode, QFileDialog::FileMode fileMode)
{
    QFileDialog dialog(nullptr, u"教室"_s, QDir::tempPath());
    // Set before show(), because a native dialog would not offer its buttons and labels as child
    // widgets.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(acceptMode);
    dialog.setFileMode(fileMode);
    // show() returns at once, unlike exec(), so the texts can be read without anyone closing the
    // dialog.
    dialog.show();
    QStringList texts;
    for (const QAbstractButton *button : dialog.findChild<QDialogButtonBox *>()->buttons())
        texts.append(withoutMnemonic(button->text()));
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        texts.append(withoutMnemonic(label->text()));
    return texts;
}

}

class TestQtTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void fileDialogTexts_data();
    void fileDialogTexts();
    void japaneseWhateverTheSession();

private:
    // Owned by the test and deleted in cleanup(); null when no translator was installed.
    QTranslator *m_installed = nullptr;
};

// The desktop session runs in English.
void TestQtTranslations::initTestCase()
{
    // Makes a plain QLocale() English, whatever the machine running the tests is set to.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestQtTranslations::cleanup()
{
    if (m_installed) {
        QCoreApplication::removeTranslator(m_installed);
        delete m_installed;
        m_installed = nullptr;
    }
}

void TestQtTranslations::fileDialogTexts_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QFileDialog::AcceptMode>("acceptMode");
    QTest::addColumn<QFileDialog::FileMode>("fileMode");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("translated");

    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QTest::newRow("open a folder, Japanese") << japanese << QFileDialog::AcceptOpen << QFileDialog::Directory
                                             << QStringList{u"選択"_s, u"キャンセル"_s, u"ディレクトリ:"_s} << true;
    QTest::newRow("save a file, Japanese") << japanese << QFileDialog::AcceptSave << QFileDialog::AnyFile
                                           << QStringList{u"保存"_s, u"キャンセル"_s, u"ファイル名:"_s} << true;
    // Without Qt's catalog for the language the dialog keeps Qt's English.
    const QLocale withoutCatalog(QLocale::Esperanto);
    // No translator is expected here, so installQtTranslations() has to return null.
    QTest::newRow("save a file, no catalog") << withoutCatalog << QFileDialog::AcceptSave << QFileDialog::AnyFile
                                             << QStringList{u"Save"_s, u"Cancel"_s, u"File name:"_s} << false;
}

void TestQtTranslations::fileDialogTexts()
{
    QFETCH(QLocale, locale);
    QFETCH(QFileDialog::AcceptMode, acceptMode);
    QFETCH(QFileDialog::FileMode, fileMode);
    QFETCH(QStringList, expected);
    QFETCH(bool, translated);

    // Held in the member rather than a local, so that cleanup() still gets it when a check below
    // returns early.
    m_installed = installQtTranslations(locale);
    QCOMPARE(m_installed != nullptr, translated);
    const QStringList texts = dialogTexts(acceptMode, fileMode);
    // Only the presence of each text is required, as the dialog has further labels that are not
    // listed.
    for (const QString &text : expected)
        QVERIFY2(texts.contains(text), qPrintable(texts.join(u" | "_s)));
}

// The session's language does not change the programs' Japanese.
void TestQtTranslations::japaneseWhateverTheSession()
{
    // Makes sure the default really is English; otherwise a Japanese dialog would prove nothing.
    QCOMPARE(QLocale().language(), QLocale::English);
    m_installed = installQtTranslations();
    QVERIFY(m_installed);
    // Opening a file labels the button "開く", where choosing a folder gives "選択".
    QVERIFY(dialogTexts(QFileDialog::AcceptOpen, QFileDialog::ExistingFile).contains(u"開く"_s));
}

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
