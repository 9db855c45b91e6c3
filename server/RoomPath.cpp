/*
 * Decides from the text of a request alone which file of the data folder it names, and words the
 * refusals. roomFileOf decodes the path part by part, checks its shape, then what kind of file it
 * names, and last the query; the first check that fails gives the answer. Nothing is opened here:
 * the caller opens the file afterwards and hands a failure to unopenedRoomFile, which rewrites the
 * error text without the data folder's full path where it recognises the wording.
 */
#include "server/RoomPath.h"

#include "platform/Cp932.h"
#include "platform/DataFolder.h"

#include <QDir>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

int hexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

Refusal outsideData()
{
    return {403, u"data フォルダーの外のファイルは出しません。"_s};
}

bool sameName(const QString &a, const QString &b)
{
    // The room's PCs are Windows PCs: names differ in letter case only as one.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}

std::optional<QByteArray> percentDecoded(QByteArrayView encoded)
{
    QByteArray decoded;
    decoded.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            decoded += encoded[i];
            continue;
        }
        // Both digits must lie inside the text: "%4" ends too early and is refused, while "%41"
        // gives 4 * 16 + 1 = 65, the letter A. A '+' is left as it is.
        if (i + 2 >= encoded.size())
            return std::nullopt;
        const int high = hexValue(encoded[i + 1]);
        const int low = hexValue(encoded[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        decoded += char(high * 16 + low);
        i += 2;
    }
    return decoded;
}

std::optional<QByteArray> roomContentType(const QString &relativePath)
{
    const QString suffix = relativePath.section(u'.', -1).toLower();
    // Without a dot, section() returns the whole name, so a file called just "html" would
    // otherwise pass as a page.
    if (!relativePath.contains(u'.'))
        return std::nullopt;
    if (suffix == u"html"_s || suffix == u"htm"_s)
        return QByteArray("text/html; charset=Shift_JIS");
    if (suffix == u"css"_s)
        return QByteArray("text/css; charset=Shift_JIS");
    if (suffix == u"png"_s)
        return QByteArray("image/png");
    if (suffix == u"jpg"_s || suffix == u"jpeg"_s)
        return QByteArray("image/jpeg");
    if (suffix == u"gif"_s)
        return QByteArray("image/gif");
    return std::nullopt;
}

std::variant<RoomFile, Refusal> roomFileOf(QByteArrayView encodedPath, QByteArrayView encodedQuery,
                                           const QString &seatName)
{
    const Refusal brokenEncoding{400, u"アドレスの % の書き方が正しくありません。"_s};
    QStringList parts;
    // Each part decoded by itself: an encoded slash must not make a part of two.
    for (const QByteArray &encodedPart : encodedPath.toByteArray().split('/')) {
        const std::optional<QByteArray> bytes = percentDecoded(encodedPart);
        if (!bytes)
            return brokenEncoding;
        // Stateless, so that a character cut off at the end of a part counts as an error instead
        // of waiting for more bytes. hasError() tells something only after the decoding.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString part = utf8.decode(*bytes);
        if (utf8.hasError())
            return Refusal{400, u"アドレスに UTF-8 として読めない文字があります。"_s};
        if (part.contains(u'/') || part.contains(u'\\') || part.contains(QChar(0)))
            return outsideData();
        parts.append(part);
    }
    // Runs on decoded parts, so "%2e%2e" is caught like "..". "fortune/" ends in an empty part and
    // is a folder; "/x" and "a//b" have one earlier. An empty path is a single empty part, hence a
    // folder too.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i] == u"."_s || parts[i] == u".."_s)
            return outsideData();
        // A path ending in '/' names a folder; an empty part elsewhere starts
        // from the root.
        if (parts[i].isEmpty())
            return i == parts.size() - 1 ? Refusal{403, u"フォルダーの中身の一覧は出しません。"_s} : outsideData();
    }
    const QString relativePath = parts.join(u'/');

    for (const DataFolder::PerPcFolder folder : DataFolder::PerPcFolders) {
        if (sameName(parts.first(), DataFolder::folderName(folder)))
            return Refusal{403, u"メールボックスや記録のファイルは出しません。"_s};
    }
    if (sameName(relativePath, DataFolder::boardFile()))
        return Refusal{403, u"掲示板のデータは出しません。"_s};
    // Three outcomes: no value passes on as an ordinary file, false is refused, true marks the
    // result as generated. Comparing with false matters, as !ownGenerated would be true for the
    // ordinary files instead.
    const std::optional<bool> ownGenerated = DataFolder::generatedPageMadeBy(parts.last(), seatName);
    if (ownGenerated == false)
        return Refusal{403, u"ほかの席やパソコンが作ったページは出しません。"_s};
    // RoomServer::roomFile dereferences the content type of an accepted path without checking it,
    // so this refusal must stay.
    if (!roomContentType(relativePath))
        return Refusal{403, u"この種類のファイルは出しません。"_s};

    // What a form of the room sent: its values, percent-encoded in the page's
    // code page; '+' stands for a space.
    const std::optional<QByteArray> query = percentDecoded(encodedQuery);
    if (!query)
        return brokenEncoding;
    if (!Cp932::isValid(*query))
        return Refusal{400, u"送られた文字に、コードページ 932（Shift_JIS）で読めないものがあります。"_s};
    return RoomFile{relativePath, ownGenerated == true};
}

Refusal unopenedRoomFile(const QString &relativePath, const QString &failure, const QString &dataDir)
{
    const QDir data(dataDir);
    const QString opening = u"ファイル \"%1\" を読み込めません: "_s.arg(data.absoluteFilePath(relativePath));
    // A failure worded differently is kept whole.
    const QString reason = failure.startsWith(opening) ? failure.sliced(opening.size()) : failure;
    const auto named = [](const QString &what) {
        return what.endsWith(u"を指すリンクです"_s) ? u"リンクです（data フォルダーの中のリンクはたどりません）"_s : what;
    };
    QString said = named(reason);
    // A folder on the way: "<dataDir>/<part>" は ...
    const QStringList parts = relativePath.split(u'/');
    // Tries each folder above the file: for a/b/c.html, "a" and then "a/b". The closing quote in
    // the pattern keeps "a" from matching a folder "ab".
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString part = parts.mid(0, i).join(u'/');
        const QString onTheWay = u"\"%1\" は"_s.arg(data.absoluteFilePath(part));
        if (reason.startsWith(onTheWay))
            said = u"\"%1\" は"_s.arg(part) + named(reason.sliced(onTheWay.size()).trimmed());
    }
    // Both values go into one arg() call, so a "%2" inside the path is not taken for a
    // placeholder.
    return {404, u"ページ \"%1\" を開けません: %2"_s.arg(relativePath, said)};
}
