#pragma once

#include "platform/AppError.h"

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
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

// Every entry below folder with its content (a folder's is empty), read
// without a lock: what a step must leave as it was.
inline QMap<QString, QByteArray> everythingBelow(const QString &folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator all(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                     QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QFileInfo entry(all.next());
        entries.insert(entry.filePath(), entry.isDir() ? QByteArray() : contentOf(entry.filePath()));
    }
    return entries;
}

inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
