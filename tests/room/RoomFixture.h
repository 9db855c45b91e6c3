#pragma once

#include "platform/Cp932.h"
#include "platform/DataFolder.h"
#include "platform/OneLineText.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// An activity-log line as the phones store it, written out here so that the
// test does not lean on the code it checks: five fields joined by ",", what
// was typed in its one-line form, code page 932.
inline QByteArray storedLogLine(const QString &pc, const QString &title, const QString &typed,
                                const QString &stamp = QStringLiteral("2026/12/14 9:30:00"))
{
    return Cp932::fromUnicode(QStringList{pc, QStringLiteral("192.168.1.7"), stamp, title, OneLineText::encode(typed)}
                                  .join(u','));
}

// A room folder of a test: a copy of the sample classroom or bare folders,
// and PCs' activity logs written in the phone's own line format.
class TestRoom
{
public:
    enum class Start { Bare, SampleClassroom };

    explicit TestRoom(Start start = Start::Bare)
    {
        for (const QString &folder : DataFolder::writtenFolders())
            QDir(root()).mkpath(QStringLiteral("data/") + folder);
        if (start == Start::SampleClassroom)
            copySample();
    }

    QString root() const { return m_folder.path(); }
    QString dataDir() const { return root() + QStringLiteral("/data/"); }
    QString path(const QString &relative) const { return dataDir() + relative; }

    void write(const QString &relative, const QByteArray &bytes) const
    {
        QFile file(path(relative));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }

    QByteArray read(const QString &relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Appends a log line as the PC's phone writes it; typed text is stored
    // in its one-line form.
    void log(const QString &pc, const QString &title, const QString &typed = {},
             const QString &stamp = QStringLiteral("2026/12/14 9:30:00")) const
    {
        const QString file = path(DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, pc));
        QFile out(file);
        if (!out.open(QIODevice::Append))
            qFatal("cannot append to %s", qPrintable(file));
        out.write(storedLogLine(pc, title, typed, stamp) + "\r\n");
    }

private:
    void copySample() const
    {
        const QString sample = QStringLiteral(TAVORO_CLASSROOM_DATA);
        QDirIterator files(sample, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString from = files.next();
            const QString to = dataDir() + QDir(sample).relativeFilePath(from);
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(from, to);
        }
    }

    QTemporaryDir m_folder;
};

// A run of the room command line to its end.
struct CommandRun
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// The wrapper, when given, is a command that runs the room command under a
// limit of its own (prlimit, setpriv), the room command's path and arguments
// following its own.
inline CommandRun runRoomCommand(const QStringList &arguments, const QStringList &wrapper = {})
{
    QProcess command;
    if (wrapper.isEmpty())
        command.start(QStringLiteral(TAVORO_ROOM_COMMAND), arguments);
    else
        command.start(wrapper.first(), wrapper.mid(1) + QStringList{QStringLiteral(TAVORO_ROOM_COMMAND)} + arguments);
    CommandRun run;
    if (!command.waitForFinished(60000) || command.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = command.exitCode();
    run.out = command.readAllStandardOutput();
    run.err = QString::fromUtf8(command.readAllStandardError());
    return run;
}
