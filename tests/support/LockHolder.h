#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Another program holding flock(2) on a file until this object goes: a real
// second process, whose own open of the file is what the program meets.
class LockHolder
{
public:
    LockHolder() = default;
    // Holds an exclusive lock on the file at once; locked() tells whether it does.
    explicit LockHolder(const QString &path) { m_locked = lock(path, QStringLiteral("-x")); }
    // The lock goes with the process.
    ~LockHolder()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool locked() const { return m_locked; }

    // Returns once the other process holds the lock (mode: flock's -x or
    // -s), which it lets go when it ends, after the given number of seconds.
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
    bool m_locked = false;
};
