#pragma once

#include "../support/PhoneUi.h"

#include "desktop/ErrorBox.h"
#include "mail/MailClient.h"
#include "phone/PhoneSession.h"
#include "shell/PhonePage.h"
#include "platform/DataFolder.h"
#include "shell/PhoneWindow.h"
#include "skins/PhoneDesign.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

// Screens print by name when a comparison fails.
namespace QTest {
template <>
inline char *toString(const Screen &screen)
{
    static const char *const names[] = {"Page", "AddressEntry", "MailMenu", "Inbox", "Outbox", "Compose"};
    return qstrdup(names[int(screen)]);
}
}

// A click on a row of the mail list, as the pupil makes it.
inline void clickRow(const PhoneWindow &window, int row)
{
    QListWidget *list = PhoneUi(window).mailList();
    QListWidgetItem *item = list->item(row);
    if (!item)
        qFatal("the mail list has no row %d", row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Brings the phone from its page to a screen with the keys, as a pupil would.
inline void reachScreen(PhoneWindow &window, Screen screen)
{
    const PhoneUi ui(window);
    switch (screen) {
    case Screen::Page:
        break;
    case Screen::AddressEntry:
        ui.netKey->click();
        break;
    case Screen::MailMenu:
        ui.mailKey->click();
        break;
    case Screen::Inbox:
    case Screen::Outbox:
    case Screen::Compose:
        ui.mailKey->click();
        clickRow(window, screen == Screen::Inbox ? 0 : screen == Screen::Outbox ? 1 : 2);
        break;
    }
    if (sessionOf(window).screen() != screen)
        qFatal("the keys did not reach the screen %s", QTest::toString(screen));
}

// A phone started in a working folder of its own, with the error box replaced
// by a recorder. The folder holds a data folder prepared as a classroom's
// would be, unless the test asks for a bare folder.
class PhoneFixture
{
public:
    enum class Folder { Prepared, Bare };

    explicit PhoneFixture(Folder folder = Folder::Prepared)
        : m_previousDirectory(QDir::currentPath())
    {
        if (folder == Folder::Prepared) {
            for (const QString &folder : DataFolder::writtenFolders())
                QDir(root()).mkpath(QStringLiteral("data/") + folder);
            writeFile(QStringLiteral("data/index.html"),
                      "<html><body><form><input name=a value=home></form>"
                      "<a id=next href=page2.html>next</a></body></html>");
            writeFile(QStringLiteral("data/page2.html"), "<html><body>page 2</body></html>");
        }
        QDir::setCurrent(root());
        ErrorBox::setRecorder([this](const QString &caption, const QString &text) {
            record(caption, text);
            if (whileErrorShown)
                whileErrorShown();
        });
    }

    // A box as the phone shows it: the pupil's words, then after an empty
    // line the failure's own text. A box of the teacher's kind has the text
    // alone, and no words for a pupil.
    void record(const QString &caption, const QString &text)
    {
        const QString wordsEnd = QStringLiteral("\n\n");
        errorCaptions << caption;
        toPupil << (text.contains(wordsEnd) ? text.section(wordsEnd, 0, 0) : QString());
        errors << (text.contains(wordsEnd) ? text.section(wordsEnd, 1) : text);
    }

    ~PhoneFixture()
    {
        window.reset();
        ErrorBox::setRecorder({});
        QDir::setCurrent(m_previousDirectory);
    }

    PhoneWindow &start(const PhoneDesign &design = yellowDesign())
    {
        window = std::make_unique<PhoneWindow>(design);
        return *window;
    }

    QString root() const { return m_directory.path(); }
    QString path(const QString &relative) const { return root() + u'/' + relative; }

    void writeFile(const QString &relative, const QByteArray &bytes) const
    {
        QFile file(path(relative));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot prepare %s", qPrintable(path(relative)));
    }

    QByteArray readFile(const QString &relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Every file and folder under the working folder, for "nothing else was created".
    QStringList tree() const
    {
        QStringList entries;
        collect(QDir(root()), QString(), entries);
        entries.sort();
        return entries;
    }

    // Each box's failure text, which names the file and the reason, and
    // what its pupil read above it.
    QStringList errors;
    QStringList toPupil;
    QStringList errorCaptions;
    // Runs while a recorded box is up. The real box is modal: it runs the
    // event loop until the pupil presses OK, and the program meets whatever
    // the browser and the timers do meanwhile.
    std::function<void()> whileErrorShown;
    std::unique_ptr<PhoneWindow> window;

private:
    static void collect(const QDir &dir, const QString &prefix, QStringList &entries)
    {
        for (const QFileInfo &info : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            entries << prefix + info.fileName();
            if (info.isDir())
                collect(QDir(info.filePath()), prefix + info.fileName() + u'/', entries);
        }
    }

    QTemporaryDir m_directory;
    QString m_previousDirectory;
};
