#pragma once

#include <QProcess>
#include <QString>

// A real second process that holds flock(2) on a file until it is destroyed.
class LockHolder
{
public:
    ~LockHolder()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    // Returns once the other process holds the lock, which it lets go when it
    // ends, after the given number of seconds.
    bool lock(const QString &path, const QString &mode, const QString &seconds = QStringLiteral("60"))
    {
        m_process.start(QStringLiteral("sh"),
                        {QStringLiteral("-c"),
                         QStringLiteral("exec 9<\"$1\" && flock ") + mode + QStringLiteral(" 9 && echo locked && exec sleep ") + seconds,
                         QStringLiteral("sh"), path});
        while (m_process.waitForReadyRead(10000)) {
            if (m_process.canReadLine())
                return m_process.readLine().trimmed() == "locked";
        }
        return false;
    }

private:
    QProcess m_process;
};
