#pragma once

#include "mail/MailEntry.h"

#include <QList>
#include <QStringList>

// The mails of one box (received or sent) for one run, oldest first. The box
// grows with its mails: however many arrive, none is dropped.
class MailBox
{
public:
    qsizetype count() const { return m_entries.size(); }

    void append(const MailEntry &entry);
    // Every entry, in order, after the newest: a reading of many mails grows
    // the box once.
    void appendAll(QList<MailEntry> entries);

    // The entry at index; outside the box an empty entry, so that a view
    // pointing past the newest mail shows nothing.
    MailEntry at(qsizetype index) const;

    // Later entries move down by one place. Outside the box nothing happens.
    void remove(qsizetype index);

    // The subjects as a list shows them: the newest mail in the first row.
    QStringList subjectsNewestFirst() const;

    // The entry that a row stands for in a list of the given number of rows
    // filled from this box. Counting from the end keeps a row on its mail
    // while newer mails arrive before the list is filled again. No row
    // selected (row -1) points at the empty place after the newest entry.
    qsizetype entryOfRow(int row, int rows) const;

private:
    QList<MailEntry> m_entries;
};
