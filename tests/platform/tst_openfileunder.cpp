// Opening a file under a folder that others write into: what is there decides,
// on real links, named pipes, sockets and devices in a temporary folder.

#include "FileChecks.h"
#include "NonRegularFiles.h"
#include "platform/OpenFileUnder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The folder the files are opened under, and a folder beside it that must
// never be reached from it.
struct Folders
{
    // The folder given to openFileUnder, with a folder "log" in it.
    QString under;
    // Holds kept.txt, which must keep its content whatever the links inside the other folder point
    // to.
    QString outside;
};

using Make = std::function<bool(const Folders &)>;

// Written into the files that must stay as they are, and compared after each refusal.
const QByteArray Kept = "KEEP\r\n";

// The rows are made before init() has set up their folders, so they write <under> and <outside>
// and get the real paths here. The path is taken by value because replace() changes it in place.
QString resolved(QString path, const Folders &folders)
{
    return path.replace(u"<outside>"_s, folders.outside).replace(u"<under>"_s, folders.under);
}

// Does nothing yet but give back the step that makes the link, to be run once the folders exist.
// Like the other makers it captures copies, so the texts may be gone by then. A target without a
// placeholder is used as it stands, such as "b.dat" or "/dev/zero".
Make link(const QString &target, const QString &at)
{
    return [=](const Folders &folders) { return NonRegularFiles::link(resolved(target, folders), folders.under + u'/' + at); };
}

Make pipe(const QString &at)
{
    return [=](const Folders &folders) { return NonRegularFiles::pipe(folders.under + u'/' + at); };
}

Make folder(const QString &at)
{
    return [=](const Folders &folders) { return QDir().mkpath(folders.under + u'/' + at); };
}

Make file(const QString &at)
{
    return [=](const Folders &folders) { return writeFile(folders.under + u'/' + at, Kept); };
}

Make socketAt(const QString &at)
{
    return [=](const Folders &folders) { return NonRegularFiles::socket(folders.under + u'/' + at); };
}

// Making a device needs rights that an ordinary user lacks; the step then gives false and the test
// skips that row.
Make device(const QString &at)
{
    return [=](const Folders &folders) { return NonRegularFiles::device(folders.under + u'/' + at, NonRegularFiles::Device::Null); };
}

// The second step runs after the first and just if that worked, so the file beside the link is
// there before the link is made.
Make both(const Make &first, const Make &second)
{
    return [=](const Folders &folders) { return first(folders) && second(folders); };
}

QByteArray readAll(int descriptor)
{
    // Reads in pieces of up to 256 bytes until the end. A failed read stops the loop as the end
    // does, so the comparison with the expected content has to tell the two apart.
    QByteArray content;
    char buffer[256];
    ssize_t count;
    while ((count = ::read(descriptor, buffer, sizeof buffer)) > 0)
        content.append(buffer, count);
    return content;
}

}

Q_DECLARE_METATYPE(Make)
Q_DECLARE_METATYPE(FileAccess)

class TestOpenFileUnder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void opensARegularFile_data();
    void opensARegularFile();
    void refusesWhatIsNoRegularFileUnderIt_data();
    void refusesWhatIsNoRegularFileUnderIt();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    Folders m_folders;
};

// Qt Test calls this before each row. The new QTemporaryDir takes the place of the old one, whose
// folder is removed with it, so no row meets the links or pipes of another.
void TestOpenFileUnder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folders = {m_dir->filePath(u"room"_s), m_dir->filePath(u"outside"_s)};
    // Makes the folder and "log" in it in one go.
    QVERIFY(QDir().mkpath(m_folders.under + u"/log"_s));
    QVERIFY(QDir().mkpath(m_folders.outside));
    QVERIFY(writeFile(m_folders.outside + u"/kept.txt"_s, Kept));
}

void TestOpenFileUnder::opensARegularFile_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<FileAccess>("access");

    QTest::newRow("in the folder") << u"room"_s << u"a.dat"_s << FileAccess::Read;
    QTest::newRow("in a folder below") << u"room"_s << u"log/a.dat"_s << FileAccess::Read;
    QTest::newRow("for writing too") << u"room"_s << u"log/a.dat"_s << FileAccess::ReadWrite;
    // Means the same file as log/a.dat: a "." and an empty part are passed over, while ".." is
    // refused in the other test.
    QTest::newRow("dot and empty parts") << u"room"_s << u"./log//a.dat"_s << FileAccess::Read;
    // The folder itself is the admin's: a link to it is followed.
    QTest::newRow("the folder is a link") << u"room-link"_s << u"log/a.dat"_s << FileAccess::ReadWrite;
}

void TestOpenFileUnder::opensARegularFile()
{
    QFETCH(QString, folder);
    QFETCH(QString, relativePath);
    QFETCH(FileAccess, access);

    // Two files of the same name with different content, so that the content tells which of them
    // was opened.
    QVERIFY(writeFile(m_folders.under + u"/a.dat"_s, "top\r\n"));
    QVERIFY(writeFile(m_folders.under + u"/log/a.dat"_s, "below\r\n"));
    // Stands beside the folder and not in it. It is made for each row, though just the last one
    // goes through it.
    QVERIFY(QFile::link(m_folders.under, m_dir->filePath(u"room-link"_s)));

    const FileDescriptor opened = openFileUnder(m_dir->filePath(folder), relativePath, access);
    QVERIFY(opened.isOpen());
    QCOMPARE(readAll(opened.get()), relativePath.contains(u"log"_s) ? QByteArray("below\r\n") : QByteArray("top\r\n"));
    // An ordinary descriptor: blocking, kept from programs it starts.
    QCOMPARE(::fcntl(opened.get(), F_GETFL) & (O_NONBLOCK | O_ACCMODE),
             access == FileAccess::Read ? O_RDONLY : O_RDWR);
    // Set on the descriptor itself, so it is asked for apart from the O_ flags above.
    QCOMPARE(::fcntl(opened.get(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
}

// Each row makes one entry, or none with an empty Make, and gives the reason that must be told,
// with the folder placeholders still in it.
void TestOpenFileUnder::refusesWhatIsNoRegularFileUnderIt_data()
{
    QTest::addColumn<Make>("make");
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("reason");

    QTest::newRow("link to a file outside") << link(u"<outside>/kept.txt"_s, u"log/a.dat"_s) << u"log/a.dat"_s
                                            << u"\"<outside>/kept.txt\" を指すリンクです"_s;
    // What the link points to does not matter: here it is a regular file in the same folder, and
    // the link is refused all the same.
    QTest::newRow("link to a file beside it") << both(file(u"log/b.dat"_s), link(u"b.dat"_s, u"log/a.dat"_s))
                                              << u"log/a.dat"_s << u"\"b.dat\" を指すリンクです"_s;
    // The link itself is told, not that its target is missing.
    QTest::newRow("link leading nowhere") << link(u"<under>/nowhere"_s, u"log/a.dat"_s) << u"log/a.dat"_s
                                          << u"\"<under>/nowhere\" を指すリンクです"_s;
    QTest::newRow("link to a device") << link(u"/dev/zero"_s, u"log/a.dat"_s) << u"log/a.dat"_s
                                      << u"\"/dev/zero\" を指すリンクです"_s;
    // The entry at fault is a folder on the way and not the file asked for, so the reason names it
    // by its path. For the last part the message has the path already.
    QTest::newRow("folder on the way is a link") << link(u"<outside>"_s, u"mail"_s) << u"mail/kept.txt"_s
                                                 << u"\"<under>/mail\" は \"<outside>\" を指すリンクです"_s;
    // A plain open for reading would wait here until some program opened the pipe for writing, and
    // the test would hang.
    QTest::newRow("named pipe") << pipe(u"log/a.dat"_s) << u"log/a.dat"_s << u"名前付きパイプです"_s;
    QTest::newRow("named pipe on the way") << pipe(u"mail"_s) << u"mail/a.dat"_s
                                           << u"\"<under>/mail\" は名前付きパイプです"_s;
    QTest::newRow("socket") << socketAt(u"s"_s) << u"s"_s << u"ソケットです"_s;
    QTest::newRow("device") << device(u"log/a.dat"_s) << u"log/a.dat"_s << u"デバイスです"_s;
    QTest::newRow("folder") << folder(u"log/a.dat"_s) << u"log/a.dat"_s << u"フォルダーです"_s;
    QTest::newRow("file on the way") << file(u"mail"_s) << u"mail/a.dat"_s << u"\"<under>/mail\" はファイルです"_s;
    QTest::newRow("missing file") << Make() << u"log/a.dat"_s << u"ファイルまたはフォルダーが見つかりません"_s;
    QTest::newRow("missing folder on the way") << Make() << u"mail/a.dat"_s
                                               << u"ファイルまたはフォルダーが見つかりません"_s;
    // From room/log two steps up lead beside the room, to outside/kept.txt, which is there and
    // readable. It is the ".." in the name that is refused.
    QTest::newRow("way up and out") << Make() << u"log/../../outside/kept.txt"_s << u"名前に \"..\" があります"_s;
}

void TestOpenFileUnder::refusesWhatIsNoRegularFileUnderIt()
{
    QFETCH(Make, make);
    QFETCH(QString, relativePath);
    QFETCH(QString, reason);

    // An empty Make has nothing to prepare and may not be called: an empty std::function throws.
    if (make && !make(m_folders)) {
        // Compared with the row's name, so a renamed row would fail for an ordinary user instead
        // of being skipped. For any other entry a failure to make it is an error.
        if (QByteArray(QTest::currentDataTag()) == "device")
            QSKIP("no device can be made here (only root may)");
        QFAIL("the entry cannot be made");
    }
    reason = resolved(reason, m_folders);
    const QString expected = u"ファイル \"%1\" を読み込めません: %2"_s.arg(m_folders.under + u'/' + relativePath, reason);

    // Asked for reading and for writing, the refusal has the same text.
    for (const FileAccess access : {FileAccess::Read, FileAccess::ReadWrite})
        QCOMPARE(failureOf([&] { openFileUnder(m_folders.under, relativePath, access); }), expected);
    QCOMPARE(contentOf(m_folders.outside + u"/kept.txt"_s), Kept);
}

QTEST_GUILESS_MAIN(TestOpenFileUnder)
#include "tst_openfileunder.moc"
