/*
 * Finds the name and the IPv4 address by which this PC is known in the room. Both start from the
 * system's host name, but localIp looks at the network interfaces first and resolves the name only
 * when they yield nothing.
 */
#include "platform/HostIdentity.h"

#include "platform/AppError.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QSysInfo>

#include <optional>

namespace {

std::optional<QHostAddress> firstIpv4(const QList<QHostAddress> &addresses)
{
    for (const QHostAddress &address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address;
    }
    return std::nullopt;
}

}

QString netbiosName(const QString &hostName)
{
    // "pc-01.school.local" gives "PC-01". The cut comes last because upper-casing can lengthen a
    // name, as "ß" becomes "SS".
    return hostName.section(u'.', 0, 0).toUpper().left(15);
}

QString computerName()
{
    return netbiosName(QSysInfo::machineHostName());
}

QString localIp()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &candidate : interfaces) {
        const auto flags = candidate.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        QList<QHostAddress> addresses;
        const QList<QNetworkAddressEntry> entries = candidate.addressEntries();
        for (const QNetworkAddressEntry &entry : entries)
            addresses.append(entry.ip());
        // An interface with IPv6 addresses only is passed over and the search goes on.
        if (const auto address = firstIpv4(addresses))
            return address->toString();
    }
    // This lookup blocks until the name is resolved or fails.
    if (const auto address = firstIpv4(QHostInfo::fromName(QSysInfo::machineHostName()).addresses()))
        return address->toString();
    throw AppError(QStringLiteral("このパソコンの IPv4 アドレスが見つかりません"));
}
