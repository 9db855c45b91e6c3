/*
 * Turns a room's seat status into JSON and back, and words its name clashes for the teacher.
 * readSeatStatus finds the file in the folder, refuses an oversized one and hands its bytes to
 * parseSeatStatus, which throws rather than return part of a status. seatStatusContent goes the
 * other way and only builds the bytes, without touching a file. The clash texts work on a status
 * already in memory and pick its seats by a non-empty desktopAddress.
 */
#include "seats/SeatStatus.h"

#include "platform/AppError.h"
#include "platform/FileErrorReason.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

const QString ReadFailed = u"ファイル \"%1\" を読み込めません: %2"_s;

// A status file is small; anything much larger is not one.
constexpr qint64 LargestStatus = 1 << 20;

}

qsizetype SeatStatus::connectedCount() const
{
    return std::count_if(seats.cbegin(), seats.cend(), [](const Seat &seat) { return seat.connected; });
}

QString SeatStatus::fileName()
{
    return u"status.json"_s;
}

SeatStatus parseSeatStatus(const QByteArray &json, const QString &path)
{
    // Both places are filled in one call, so a "%2" in the path stays as it is.
    const auto broken = [&](const QString &why) {
        return AppError(ReadFailed.arg(QFileInfo(path).absoluteFilePath(), why));
    };
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw broken(u"JSON として読めません（%1 文字目: %2）"_s.arg(error.offset).arg(error.errorString()));
    // A top-level array gives an empty object here, which the next test refuses.
    const QJsonObject object = document.object();
    if (!document.isObject() || !object.value(u"seats"_s).isArray())
        throw broken(u"席の一覧 \"seats\" がありません"_s);
    SeatStatus status;
    // These two are read leniently: a missing url becomes an empty string and a missing time an
    // invalid QDateTime, while a broken seat throws.
    status.url = object.value(u"url"_s).toString();
    status.updated = QDateTime::fromString(object.value(u"updated"_s).toString(), Qt::ISODate);
    // An entry that is no object turns into an empty one and fails the name test, so one bad entry
    // refuses the whole status.
    for (const QJsonValue &value : object.value(u"seats"_s).toArray()) {
        const QJsonObject seat = value.toObject();
        if (!seat.value(u"name"_s).isString() || !seat.value(u"connected"_s).isBool())
            throw broken(u"席に \"name\" と \"connected\" がありません"_s);
        // The key may be absent, but null or a number is refused. An absent value reads as the
        // empty string, which marks a seat without a clash.
        const QJsonValue desktop = seat.value(u"desktopAddress"_s);
        if (!desktop.isUndefined() && !desktop.isString())
            throw broken(u"席の \"desktopAddress\" が文字列ではありません"_s);
        status.seats.append({seat.value(u"name"_s).toString(), seat.value(u"connected"_s).toBool(), desktop.toString()});
    }
    return status;
}

QByteArray seatStatusContent(const SeatStatus &status)
{
    QJsonArray seats;
    for (const SeatStatus::Seat &seat : status.seats) {
        QJsonObject object{{u"name"_s, seat.name}, {u"connected"_s, seat.connected}};
        if (!seat.desktopAddress.isEmpty())
            object.insert(u"desktopAddress"_s, seat.desktopAddress);
        seats.append(object);
    }
    const QJsonObject object{{u"url"_s, status.url},
                             {u"seats"_s, seats},
                             {u"updated"_s, status.updated.toString(Qt::ISODateWithMs)}};
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

std::optional<SeatStatus> readSeatStatus(const QString &folder)
{
    const QString path = QDir(folder).filePath(SeatStatus::fileName());
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QByteArray content;
    // The size is tested before the read, so an oversized file is not loaded into memory; one of
    // exactly 1048576 bytes still passes. EFBIG only supplies the wording of the reason.
    TextFile::readSharedUnder(folder, SeatStatus::fileName(), [&](const TextFile::SharedRead &file) {
        if (file.size() > LargestStatus)
            throw AppError(ReadFailed.arg(QFileInfo(path).absoluteFilePath(), fileErrorReason(EFBIG)));
        content = file.readAt(0, file.size());
    });
    return parseSeatStatus(content, path);
}

QString seatNameClash(const SeatStatus::Seat &seat)
{
    return seat.desktopAddress.isEmpty() ? QString() : u"%1（パソコン %2）"_s.arg(seat.name, seat.desktopAddress);
}

QString seatNameClashesText(const SeatStatus &status)
{
    QStringList clashes;
    for (const SeatStatus::Seat &seat : status.seats) {
        if (!seat.desktopAddress.isEmpty())
            clashes.append(seatNameClash(seat));
    }
    if (clashes.isEmpty())
        return {};
    return u"開けない席: %1。同じ名前のパソコンで携帯電話が使われています。"
           "そのパソコンの携帯電話を閉じてから 10 分たつと開けます。"
           "席の名前は、サーバーの --seat-names で変えられます（例: --seat-names TAB01-TAB30）。"_s
        .arg(clashes.join(u"、"_s));
}
