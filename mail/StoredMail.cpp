/*
 * Keeps a mail in one of two forms, and each reader first asks the variant which one it holds. A
 * typed mail answers from its shared entry. A received one is parsed from its line again at each
 * call, as nothing decoded is kept.
 */
#include "mail/StoredMail.h"

#include "mail/MailLine.h"

StoredMail::StoredMail(const MailEntry &typed)
    : m_mail(std::make_shared<const MailEntry>(typed))
{
}

// The line is kept as an offset and a size, not as a view, so it is found again through the mail's
// own handle on the buffer.
StoredMail::StoredMail(const QByteArray &buffer, QByteArrayView line)
    : m_mail(ReceivedLine{buffer, line.data() - buffer.constData(), line.size()})
{
    Q_ASSERT(line.data() >= buffer.constData() && line.data() + line.size() <= buffer.constData() + buffer.size());
    Q_ASSERT(MailLine::holdsMail(line));
}

QByteArrayView StoredMail::receivedLine() const
{
    // std::get throws for a typed mail, so callers rule that form out first.
    const auto &received = std::get<ReceivedLine>(m_mail);
    return QByteArrayView(received.buffer).sliced(received.start, received.size);
}

MailEntry StoredMail::entry() const
{
    if (const auto *typed = std::get_if<std::shared_ptr<const MailEntry>>(&m_mail))
        return **typed;
    // A line that cannot be read gives an empty entry, not an error.
    return MailLine::read(receivedLine()).value_or(MailEntry{});
}

QString StoredMail::subject() const
{
    if (const auto *typed = std::get_if<std::shared_ptr<const MailEntry>>(&m_mail))
        return (*typed)->subject;
    return MailLine::subjectOf(receivedLine());
}

QByteArray StoredMail::mailboxLine() const
{
    if (const auto *typed = std::get_if<std::shared_ptr<const MailEntry>>(&m_mail)) {
        const MailEntry &mail = **typed;
        return MailLine::compose(mail.party, QString(), mail.sentAt, QString(), mail.subject, mail.body);
    }
    return receivedLine().toByteArray();
}
