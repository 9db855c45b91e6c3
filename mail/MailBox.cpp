#include "mail/MailBox.h"

void MailBox::append(const MailEntry &entry)
{
    m_entries.append(entry);
}

MailEntry MailBox::at(qsizetype index) const
{
    return index >= 0 && index < count() ? m_entries.at(index) : MailEntry{};
}

void MailBox::remove(qsizetype index)
{
    if (index >= 0 && index < count())
        m_entries.removeAt(index);
}

QStringList MailBox::subjectsNewestFirst() const
{
    QStringList subjects;
    subjects.reserve(count());
    for (auto entry = m_entries.crbegin(); entry != m_entries.crend(); ++entry)
        subjects.append(entry->subject);
    return subjects;
}

qsizetype MailBox::entryOfRow(int row, int rows) const
{
    return row < 0 ? count() : qsizetype(rows) - 1 - row;
}
