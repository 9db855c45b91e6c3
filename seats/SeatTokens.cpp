/*
 * Keeps the secrets of the seats and of the teacher in files of the state folder, chooses the
 * seats' names and builds the addresses that carry the secrets. openOrCreate and teacherSecretOf
 * follow one path: take a LockedFolder, read what is stored, make only what is missing, and
 * replace the file before the lock goes. File access runs relative to the locked folder's
 * descriptor, while the full paths serve the messages. chosenSeatNames expands what the user typed
 * into checked names, which openOrCreate then matches against the stored ones letter for letter.
 */
#include "seats/SeatTokens.h"

#include "platform/AppError.h"
#include "platform/FileDescriptor.h"
#include "platform/FileErrorReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString ReadFailed = u"ファイル \"%1\" を読み込めません: %2"_s;
const QString WriteFailed = u"ファイル \"%1\" に書き込めません: %2"_s;
const QString FolderFailed = u"フォルダー \"%1\" を作成できません: %2"_s;
const QString BrokenLine = u"ファイル \"%1\" を読み込めません: %2 行目が「席の名前 トークン（合言葉）」の形ではありません"_s;
const QString SeatTwice = u"ファイル \"%1\" を読み込めません: %2 行目の席 %3 は前の行にもあります"_s;
const QString OthersMayRead = u"ほかのアカウントからもトークン（合言葉）が読めるため使いません。"
                              "持ち主だけが読めるようにしてください（chmod 600）"_s;
const QString NotAFile = u"ふつうのファイルではありません"_s;

// Windows limits a computer's name to 15 characters; a seat is named like one.
constexpr qsizetype LongestName = 15;
// Tied to SeatTokens::TokenLength: 24 bytes are 8 groups of 3, each giving 4 base64 characters, so
// 32 in all with no padding. Changing one without the other makes isToken refuse new tokens, and
// those already stored as well if the length moves.
constexpr int RandomBytes = 24;

// The reason arrives as finished text, so callers turn errno into words before anything here can
// change it.
[[noreturn]] void fail(const QString &failure, const QString &path, const QString &reason)
{
    throw AppError(failure.arg(QFileInfo(path).absoluteFilePath(), reason));
}

// The folder, made in its existing parent for its owner alone when it is
// missing, whatever the umask.
void makeFolder(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    // A folder that is already there keeps its mode. EEXIST also comes for a plain file of that
    // name, which LockedFolder then refuses when it opens the path with O_DIRECTORY.
    if (::mkdir(name.constData(), 0700) == 0) {
        if (::chmod(name.constData(), 0700) != 0)
            fail(FolderFailed, folder, fileErrorReason(errno));
    } else if (errno != EEXIST) {
        fail(FolderFailed, folder, fileErrorReason(errno));
    }
}

// Gives the file's bytes, or nothing when it does not exist; callers treat a missing file and an
// empty one alike. The type and mode are tested on the open descriptor, so they belong to the very
// file that is read, even if the name is replaced meanwhile. A symbolic link in the file's place
// fails at the open.
QByteArray readTokenFile(int folderFd, const QString &path)
{
    const FileDescriptor file(::openat(folderFd, QFile::encodeName(QFileInfo(path).fileName()).constData(),
                                   O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT)
            return {};
        fail(ReadFailed, path, fileErrorReason(errno));
    }
    struct stat status;
    if (::fstat(file.get(), &status) != 0)
        fail(ReadFailed, path, fileErrorReason(errno));
    // A folder can be opened read-only without an error, so the open alone does not show that this
    // is a file.
    if (!S_ISREG(status.st_mode))
        fail(ReadFailed, path, NotAFile);
    // One permission bit for the group or others is enough to refuse: 0640 leaves 040 here, 0600
    // leaves 0.
    if (status.st_mode & 077)
        fail(ReadFailed, path, OthersMayRead);
    QByteArray content;
    char chunk[4096];
    for (;;) {
        const ssize_t count = ::read(file.get(), chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            fail(ReadFailed, path, fileErrorReason(errno));
        if (count == 0)
            return content;
        content.append(chunk, count);
    }
}

// Replaces the file as a whole: a new file for the owner alone, renamed over
// the old one, so that a reader never sees half of it.
void writeTokenFile(int folderFd, const QString &path, const QByteArray &content)
{
    // The new file's name is fixed, so the caller must hold the folder's lock: two writers at once
    // would cut each other's content. A ".new" file left by an interrupted run is simply emptied
    // and used again.
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    const QByteArray newName = name + ".new";
    {
        const FileDescriptor file(::openat(folderFd, newName.constData(),
                                       O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
        // The mode given to openat counts only for a file it creates and is narrowed by the umask;
        // a leftover file would keep its old mode without this.
        if (file.get() < 0 || ::fchmod(file.get(), 0600) != 0)
            fail(WriteFailed, path, fileErrorReason(errno));
        // write may take fewer bytes than asked, so the loop goes on from what is done.
        qsizetype done = 0;
        while (done < content.size()) {
            const ssize_t count = ::write(file.get(), content.constData() + done, content.size() - done);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                fail(WriteFailed, path, fileErrorReason(errno));
            done += count;
        }
        // The content must reach the disk before the rename; otherwise a crash could leave the
        // real name on a file whose bytes were lost.
        if (::fsync(file.get()) != 0)
            fail(WriteFailed, path, fileErrorReason(errno));
    }
    // Until this succeeds the old file stays untouched, so a failure above loses no stored token.
    if (::renameat(folderFd, newName.constData(), folderFd, name.constData()) != 0)
        fail(WriteFailed, path, fileErrorReason(errno));
}

bool isToken(QByteArrayView token)
{
    static const QRegularExpression shape(u"^[A-Za-z0-9_-]{%1}$"_s.arg(SeatTokens::TokenLength));
    return shape.match(QString::fromLatin1(token)).hasMatch();
}

// The state folder, made when missing, open and locked while the object
// lives. The lock keeps a server and a card printing that start together
// from each giving a seat (or the teacher) a secret of its own. A file of its
// own holds it: the secret files are replaced, and a share may not lock a
// folder. path is the file that failures name.
class LockedFolder
{
public:
    // The order matters: the folder must exist to be opened, and the lock file is opened relative
    // to it. The object is ready only once the lock is granted, which can mean waiting for another
    // process.
    LockedFolder(const QString &folder, const QString &path)
    {
        makeFolder(folder);
        m_folder = FileDescriptor(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (m_folder.get() < 0)
            fail(ReadFailed, path, fileErrorReason(errno));
        m_lock = FileDescriptor(::openat(m_folder.get(), QFile::encodeName(SeatTokens::lockFileName()).constData(),
                                         O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (m_lock.get() < 0 || ::fchmod(m_lock.get(), 0600) != 0)
            fail(ReadFailed, path, fileErrorReason(errno));
        int locked;
        do {
            // Waits without a time limit. The lock belongs to the open file, so it ends when
            // m_lock's descriptor is closed, also when the process dies.
            locked = ::flock(m_lock.get(), LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0)
            fail(ReadFailed, path, fileErrorReason(errno));
    }

    int fd() const { return m_folder.get(); }

private:
    FileDescriptor m_folder;
    FileDescriptor m_lock;
};

}

QString SeatTokens::defaultPrefix()
{
    return u"PC"_s;
}

QString SeatTokens::defaultFolder(const QString &roomRoot)
{
    return QDir(roomRoot).filePath(u"seats"_s);
}

QString SeatTokens::fileName()
{
    return u"tokens"_s;
}

QString SeatTokens::lockFileName()
{
    return u"tokens.lock"_s;
}

QString SeatTokens::teacherFileName()
{
    return u"teacher"_s;
}

QString SeatTokens::teacherPath()
{
    return u"/desk/"_s;
}

// stored follows the whole file, m_seats only the names asked for. With PC01 and PC02 in the file
// and PC02 and PC03 asked for, the result is PC02 with its old token and PC03 with a new one, and
// the file then lists all three. Seats not asked for thus keep their tokens, and cards already
// printed for them stay valid for a later run that names them.
SeatTokens SeatTokens::openOrCreate(const QString &folder, const QStringList &seatNames)
{
    SeatTokens tokens;
    tokens.m_filePath = QDir(folder).filePath(fileName());
    // Taken before the read and held past the write, so that no second process can add a token in
    // between and have it overwritten.
    const LockedFolder locked(folder, tokens.m_filePath);
    QList<Seat> stored = parseSeatTokens(readTokenFile(locked.fd(), tokens.m_filePath), tokens.m_filePath);
    const qsizetype storedCount = stored.size();
    for (const QString &name : seatNames) {
        const auto found = std::find_if(stored.cbegin(), stored.cend(), [&](const Seat &seat) { return seat.name == name; });
        if (found != stored.cend()) {
            tokens.m_seats.append(*found);
            continue;
        }
        const Seat seat{name, newSeatToken()};
        stored.append(seat);
        tokens.m_seats.append(seat);
    }
    // Seats are only ever appended to stored, so an equal count means nothing new and the file is
    // left alone.
    if (stored.size() != storedCount)
        writeTokenFile(locked.fd(), tokens.m_filePath, seatTokensContent(stored));
    return tokens;
}

QString SeatTokens::teacherSecretOf(const QString &folder)
{
    const QString path = QDir(folder).filePath(teacherFileName());
    const LockedFolder locked(folder, path);
    const QByteArray stored = readTokenFile(locked.fd(), path);
    // An empty file counts as none and gets a new secret. A file with other content is never
    // overwritten: it either holds a secret or throws.
    if (!stored.isEmpty()) {
        const QByteArray secret = stored.endsWith('\n') ? stored.chopped(1) : stored;
        if (!isToken(secret))
            throw AppError(u"ファイル \"%1\" を読み込めません: 1 行の先生用のトークン（合言葉）の形ではありません"_s.arg(
                QFileInfo(path).absoluteFilePath()));
        return QString::fromLatin1(secret);
    }
    const QString secret = newSeatToken();
    writeTokenFile(locked.fd(), path, secret.toLatin1() + '\n');
    return secret;
}

QString SeatTokens::tokenOf(const QString &seatName) const
{
    for (const Seat &seat : m_seats) {
        if (seat.name == seatName)
            return seat.token;
    }
    return {};
}

QStringList seatNames(const QString &prefix, int count)
{
    // Two characters are kept for the number, so a prefix has at most 13. The limit of 99 seats in
    // turn keeps the number at two digits: "PC" with 3 gives PC01, PC02, PC03.
    if (!isSeatName(prefix) || prefix.size() > LongestName - 2)
        throw AppError(u"席の名前の頭 \"%1\" は使えません: 英字で始まる %2 文字までの英数字と \"-\" にしてください"_s
                           .arg(prefix)
                           .arg(LongestName - 2));
    if (count < 1 || count > SeatTokens::MostSeats)
        throw AppError(u"席の数 %1 は使えません: 1 から %2 までにしてください"_s.arg(count).arg(SeatTokens::MostSeats));
    QStringList names;
    for (int number = 1; number <= count; ++number)
        names.append(prefix + u"%1"_s.arg(number, 2, 10, QChar(u'0')));
    return names;
}

namespace {

const QString NameRefused = u"席の名前 \"%1\" は使えません: %2"_s;
const QString RangeRefused = u"席の範囲 \"%1\" は使えません: %2"_s;

// A name that ends in a number: what comes before it, and its digits.
struct NumberedName
{
    QString head;
    QString digits;
};

// Splits "TAB05" into "TAB" and "05", keeping the zeros because their count sets the width of a
// range. "TAB" has no digits and "05" no head, so both give nothing.
std::optional<NumberedName> numberedName(const QString &name)
{
    qsizetype start = name.size();
    while (start > 0 && name.at(start - 1) >= u'0' && name.at(start - 1) <= u'9')
        --start;
    if (start == 0 || start == name.size())
        return std::nullopt;
    return NumberedName{name.left(start), name.sliced(start)};
}

void checkSeatName(const QString &name)
{
    if (!isSeatName(name))
        throw AppError(NameRefused.arg(name, u"英字で始まる %1 文字までの英数字と \"-\" にしてください"_s.arg(LongestName)));
    // A mailbox of that name would take what a pupil sends to the whole room.
    if (name.compare(u"All"_s, Qt::CaseInsensitive) == 0)
        throw AppError(NameRefused.arg(name, u"全員へのメールの宛先 \"All\" と同じです"_s));
}

// The names of one item of a list: itself, or every name of its range.
QStringList namesOfItem(const QString &item)
{
    // A seat's name may itself hold "-", so each dash is tried until both sides are numbered
    // names. "LAB-A01-LAB-A03" is passed over at its first dash, as "LAB" has no number, and
    // splits at the second. "PC01-02" finds no such dash and is one name.
    for (qsizetype dash = item.indexOf(u'-'); dash > 0; dash = item.indexOf(u'-', dash + 1)) {
        const std::optional<NumberedName> first = numberedName(item.left(dash));
        const std::optional<NumberedName> last = numberedName(item.sliced(dash + 1));
        if (!first || !last)
            continue;
        // Checked before the digits are converted: a valid name has at most 15 characters and
        // starts with a letter, which leaves 14 digits at most, and those fit a qint64.
        checkSeatName(item.left(dash));
        checkSeatName(item.sliced(dash + 1));
        if (first->head != last->head)
            throw AppError(RangeRefused.arg(item, u"両端は TAB01-TAB30 のように、終わりの番号だけが違う名前にしてください"_s));
        const qint64 from = first->digits.toLongLong();
        const qint64 to = last->digits.toLongLong();
        if (to < from)
            throw AppError(RangeRefused.arg(item, u"終わりの番号が始めの番号より小さいです"_s));
        // Tested before the list is built, so a huge range costs nothing. 01 to 99 differ by 98
        // and pass; 01 to 100 differ by 99 and are refused.
        if (to - from >= SeatTokens::MostSeats)
            throw AppError(RangeRefused.arg(item, u"%1 席までにしてください"_s.arg(SeatTokens::MostSeats)));
        QStringList names;
        // Padded to the first name's width: TAB8-TAB10 gives TAB8, TAB9, TAB10, and TAB08-TAB10
        // gives TAB08, TAB09, TAB10. No name gets longer than the longer end, so checking the two
        // ends is enough.
        for (qint64 number = from; number <= to; ++number)
            names.append(first->head + u"%1"_s.arg(number, first->digits.size(), 10, QChar(u'0')));
        return names;
    }
    checkSeatName(item);
    return {item};
}

}

QStringList chosenSeatNames(const QString &given, std::optional<int> count)
{
    // A range without a comma, such as PC01-PC03, ends in a number and so goes to the list below,
    // as does the single name PC01.
    const bool prefix = !given.contains(u',') && !numberedName(given);
    if (given.isEmpty() || prefix)
        return seatNames(given.isEmpty() ? SeatTokens::defaultPrefix() : given,
                         count.value_or(SeatTokens::DefaultSeatCount));
    QStringList names;
    // Holds the names in capitals, so "pc01" after "PC01" is refused, while names keeps the
    // spelling given.
    QSet<QString> folded;
    for (const QString &item : given.split(u',')) {
        if (item.isEmpty())
            throw AppError(u"席の名前の一覧 \"%1\" に空の名前があります: 名前は \",\" ひとつで区切ってください"_s.arg(given));
        for (const QString &name : namesOfItem(item)) {
            if (folded.contains(name.toUpper()))
                throw AppError(u"席の名前 \"%1\" が二回あります（大文字と小文字は区別しません）"_s.arg(name));
            folded.insert(name.toUpper());
            names.append(name);
        }
        // namesOfItem limits one range; this limits the sum, so that 01 to 60 of two heads, 120
        // seats, is refused.
        if (names.size() > SeatTokens::MostSeats)
            throw AppError(u"席の名前の一覧 \"%1\" の席が多すぎます: 1 から %2 席までにしてください"_s.arg(given).arg(SeatTokens::MostSeats));
    }
    if (count && *count != names.size())
        throw AppError(u"--seats %1 と --seat-names の席の数 %2 が違います: 名前の一覧を指定したときは --seats を省いてください"_s
                           .arg(*count)
                           .arg(names.size()));
    return names;
}

// The generator fills whole quint32 values, so bytes must be a multiple of 4: 24 bytes are 6
// values. Bytes beyond the last whole value would not be filled.
QString randomSecret(qsizetype bytes)
{
    QByteArray random(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(random.data()), bytes / qsizetype(sizeof(quint32)));
    return QString::fromLatin1(random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString newSeatToken()
{
    return randomSecret(RandomBytes);
}

bool isSeatName(const QString &name)
{
    static const QRegularExpression shape(u"^[A-Za-z][A-Za-z0-9-]*$"_s);
    return name.size() <= LongestName && shape.match(name).hasMatch();
}

// Reads strictly, since a line skipped in silence would be lost at the next write. Fields are
// split at every single space, so a doubled space makes three fields and the line is refused.
// Names are compared with their letter case here.
QList<SeatTokens::Seat> parseSeatTokens(const QByteArray &content, const QString &path)
{
    QList<SeatTokens::Seat> seats;
    QSet<QString> names;
    const QList<QByteArray> lines = content.split('\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        QByteArray line = lines[index];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(' ');
        // Counts from 1 and includes the blank lines, so that it agrees with what an editor shows.
        const QString number = QString::number(index + 1);
        const QString name = QString::fromLatin1(fields[0]);
        // The count comes first because fields[1] exists only when there are two fields.
        if (fields.size() != 2 || !isToken(fields[1]) || !isSeatName(name))
            throw AppError(BrokenLine.arg(QFileInfo(path).absoluteFilePath(), number));
        if (names.contains(name))
            throw AppError(SeatTwice.arg(QFileInfo(path).absoluteFilePath(), number, name));
        names.insert(name);
        seats.append({name, QString::fromLatin1(fields[1])});
    }
    return seats;
}

// Writes what parseSeatTokens reads, in the order given; the blank last piece after the final
// newline is skipped there.
QByteArray seatTokensContent(const QList<SeatTokens::Seat> &seats)
{
    QByteArray content;
    for (const SeatTokens::Seat &seat : seats)
        content += seat.name.toLatin1() + ' ' + seat.token.toLatin1() + '\n';
    return content;
}

namespace {

QString withoutEndSlashes(QString base)
{
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

}

// Nothing is escaped here: a name that passes isSeatName and a base64url token hold only letters,
// digits, "-" and "_", which an address takes as they are.
QString seatAddress(const QString &baseUrl, const QString &seatName, const QString &token)
{
    return withoutEndSlashes(baseUrl) + u"/seat/"_s + seatName + u"?token="_s + token;
}

QString teacherAddress(const QString &baseUrl, const QString &secret)
{
    return withoutEndSlashes(baseUrl) + SeatTokens::teacherPath() + u"?token="_s + secret;
}
