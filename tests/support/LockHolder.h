#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Another program holding flock(2) on a file until this object goes: a real
// second process, whose own open of the file is what the program meets.
class LockHolder
{
public:
    explicit LockHolder(const QString &path)
    {
        m_process.start(QStringLiteral("sh"),
                        {QStringLiteral("-c"), QStringLiteral("exec 9<\"$1\" && flock -x 9 && echo locked && exec sleep 60"),
                         QStringLiteral("sh"), path});
        m_locked = m_process.waitForReadyRead(10000) && m_process.readLine().trimmed() == "locked";
    }
    // The lock goes with the process.
    ~LockHolder()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool locked() const { return m_locked; }

private:
    QProcess m_process;
    bool m_locked = false;
};
