#pragma once

#include "mail/MailEntry.h"
#include "mail/StoredMail.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// The mails of one box (received or sent) for one run, oldest first. The box
// grows with its mails: however many arrive, none is dropped.
class MailBox
{
public:
    qsizetype count() const { return m_mails.size(); }

    void append(const MailEntry &entry);
    // The mails of a mailbox's content, in order, after the newest; returns
    // how many. Its lines are cut as TextFile::readLines cuts them; the lines
    // that hold no mail are skipped. The box keeps the content (shared, not
    // copied, so it must own its bytes: no QByteArray::fromRawData) and
    // decodes a mail's texts only when they are asked for.
    qsizetype appendMailbox(const QByteArray &content);
    // The box as a mailbox's content, one line per mail, oldest first: what
    // appendMailbox reads back into the same mails.
    QByteArray mailboxContent() const;

    // The entry at index; outside the box an empty entry, so that a view
    // pointing past the newest mail shows nothing.
    MailEntry at(qsizetype index) const;

    // Later entries move down by one place. Outside the box nothing happens.
    void remove(qsizetype index);
    // No mail left.
    void clear() { m_mails.clear(); }

    // The subjects as a list shows them: the newest mail in the first row.
    QStringList subjectsNewestFirst() const;

    // The entry that a row stands for in a list of the given number of rows
    // filled from this box. Counting from the end keeps a row on its mail
    // while newer mails arrive before the list is filled again. No row
    // selected (row -1) points at the empty place after the newest entry.
    qsizetype entryOfRow(int row, int rows) const;

private:
    QList<StoredMail> m_mails;
};
