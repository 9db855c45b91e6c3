#include "mail/MailBox.h"

#include <algorithm>
#include <iterator>

void MailBox::append(const MailEntry &entry)
{
    m_entries.append(entry);
}

void MailBox::appendAll(QList<MailEntry> entries)
{
    if (m_entries.isEmpty()) {
        m_entries = std::move(entries);
        return;
    }
    m_entries.reserve(count() + entries.size());
    std::move(entries.begin(), entries.end(), std::back_inserter(m_entries));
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
