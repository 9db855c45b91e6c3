/*
 * Keeps mails oldest first and converts between stored mails, mailbox bytes and what a list shows.
 * List rows run the other way, newest on top, so a row goes through entryOfRow() before at() or
 * remove().
 */
#include "mail/MailBox.h"

#include "mail/MailLine.h"
#include "platform/TextFile.h"

#include <algorithm>

void MailBox::append(const MailEntry &entry)
{
    m_mails.append(StoredMail(entry));
}

qsizetype MailBox::appendMailbox(const QByteArray &content)
{
    // These are views into content, so each mail is stored together with it.
    const QList<QByteArrayView> lines = TextFile::linesOf(content);
    const qsizetype before = count();
    // Grown once for a poll of many mails, and by doubling over many polls
    // of a few, so that no poll copies the whole box again.
    if (before + lines.size() > m_mails.capacity())
        m_mails.reserve(std::max(before + lines.size(), 2 * before));
    for (const QByteArrayView line : lines) {
        if (MailLine::holdsMail(line))
            m_mails.append(StoredMail(content, line));
    }
    return count() - before;
}

QByteArray MailBox::mailboxContent() const
{
    QByteArray content;
    for (const StoredMail &mail : m_mails)
        content += mail.mailboxLine() + QByteArrayLiteral("\r\n");
    return content;
}

MailEntry MailBox::at(qsizetype index) const
{
    return index >= 0 && index < count() ? m_mails.at(index).entry() : MailEntry{};
}

void MailBox::remove(qsizetype index)
{
    if (index >= 0 && index < count())
        m_mails.removeAt(index);
}

QStringList MailBox::subjectsNewestFirst() const
{
    QStringList subjects;
    subjects.reserve(count());
    for (auto mail = m_mails.crbegin(); mail != m_mails.crend(); ++mail)
        subjects.append(mail->subject());
    return subjects;
}

qsizetype MailBox::entryOfRow(int row, int rows) const
{
    // With 3 rows, row 0 is entry 2. After one more mail arrives, row 0 of the unrefilled list
    // still gives 2, not the new entry 3.
    return row < 0 ? count() : qsizetype(rows) - 1 - row;
}
