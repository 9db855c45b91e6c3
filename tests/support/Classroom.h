#pragma once

#include "platform/DataFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A test classroom: one shared data folder, and PCs that are separate
// processes of a test PC program, each in a UTS namespace with its own host
// name (tests/with-hostname.sh).
class Classroom
{
public:
    explicit Classroom(const QString &pcProgram) : m_pcProgram(pcProgram)
    {
        const QStringList folders = DataFolder::writtenFolders() << QFileInfo(DataFolder::spamSource()).path();
        for (const QString &folder : folders)
            QDir(root()).mkpath(QStringLiteral("data/") + folder);
    }

    // Whether this machine can give a process a host name of its own.
    static bool canNamePcs()
    {
        QProcess probe;
        probe.start(QStringLiteral(TAVORO_WITH_HOSTNAME), {QStringLiteral("probe"), QStringLiteral("true")});
        return probe.waitForFinished(10000) && probe.exitCode() == 0;
    }

    QString root() const { return m_folder.path(); }
    QString path(const QString &relative) const { return root() + u'/' + relative; }

    // Starts a PC that runs the script: with a host name, as the PC of that
    // name; without, under the machine's own name. A launcher, when given,
    // is a command that runs the PC's command line after its own arguments.
    QProcess *start(const QString &hostName, const QStringList &script, const QStringList &launcher = {})
    {
        auto *pc = new QProcess;
        m_running.append(pc);
        pc->setProcessChannelMode(QProcess::SeparateChannels);
        pc->setStandardErrorFile(QProcess::nullDevice());
        QStringList command = QStringList{m_pcProgram, root()} + script;
        if (!hostName.isEmpty())
            command = QStringList{QStringLiteral(TAVORO_WITH_HOSTNAME), hostName} + command;
        command = launcher + command;
        pc->start(command.first(), command.mid(1));
        return pc;
    }

    // What a PC printed, once it has finished; empty when it failed.
    static QList<QJsonObject> records(QProcess *pc)
    {
        QList<QJsonObject> printed;
        if (!pc->waitForFinished(60000) || pc->exitStatus() != QProcess::NormalExit || pc->exitCode() != 0)
            return printed;
        for (const QByteArray &line : pc->readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                printed.append(QJsonDocument::fromJson(line).object());
        }
        return printed;
    }

    // Runs a PC to its end.
    QList<QJsonObject> run(const QString &hostName, const QStringList &script)
    {
        return records(start(hostName, script));
    }

    QByteArray read(const QString &relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    void write(const QString &relative, const QByteArray &bytes) const
    {
        QFile file(path(relative));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }

    ~Classroom()
    {
        for (QProcess *pc : std::as_const(m_running)) {
            pc->kill();
            pc->waitForFinished();
            delete pc;
        }
    }

private:
    QTemporaryDir m_folder;
    QString m_pcProgram;
    QList<QProcess *> m_running;
};

// A copy of program in folder that every account may run: the pupils'
// accounts may not reach into the build folder (it lies in root's home on a
// fresh machine). Empty when it cannot be made.
inline QString copyForAccounts(const QString &folder, const QString &program)
{
    const QString copy = QDir(folder).filePath(QFileInfo(program).fileName());
    if (!QFile::copy(program, copy))
        return {};
    const QFileDevice::Permissions everyoneRuns = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::ExeOther;
    return QFile::setPermissions(copy, everyoneRuns) ? copy : QString();
}

// The records of one event.
inline QList<QJsonObject> eventsOf(const QList<QJsonObject> &records, const QString &event)
{
    QList<QJsonObject> found;
    for (const QJsonObject &record : records) {
        if (record.value(QStringLiteral("event")).toString() == event)
            found.append(record);
    }
    return found;
}
