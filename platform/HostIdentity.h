#pragma once

#include <QString>

// The NetBIOS form of a host name: its first label, upper-cased, at most 15
// characters. This is the name Windows PCs of the same room know each other by.
QString netbiosName(const QString &hostName);

// This PC's computer name; empty when the host name cannot be read.
QString computerName();

// The first IPv4 address of an interface that is up and not loopback, else the
// first IPv4 address the host name resolves to. Throws AppError when neither.
QString localIp();
