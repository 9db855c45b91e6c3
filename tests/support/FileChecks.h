#pragma once

#include "platform/AppError.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

// What the storage tests look at: a file's bytes as they are on disk, written
// and read without the program's own file functions, and the error a step throws.

// The text of the AppError that work throws; empty when it throws none.
inline QString failureOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const AppError &error) {
        return error.text();
    }
    return {};
}

inline QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
