/*
 * Showing by the pupil, use and the end of a dwell all lead to open(), which reports a mail once
 * until forget().
 */
#include "phone/MailOpening.h"

MailOpening::Step MailOpening::show(const QString &mail, Shown how)
{
    const bool sameMail = m_shown == mail;
    m_shown = mail;
    if (how == Shown::ByPupil)
        return open();
    if (sameMail)
        return {};
    // A mail already counted gets no dwell, and the previous mail's ends here too.
    m_dwelling = !m_opened.contains(mail);
    return {std::nullopt, m_dwelling};
}

MailOpening::Step MailOpening::use()
{
    return m_shown ? open() : Step{};
}

MailOpening::Step MailOpening::dwellEnded()
{
    return m_dwelling ? open() : Step{};
}

MailOpening::Step MailOpening::open()
{
    m_dwelling = false;
    if (m_opened.contains(*m_shown))
        return {};
    m_opened.insert(*m_shown);
    return {m_shown, false};
}

void MailOpening::hide()
{
    m_shown.reset();
    // Cleared with m_shown: dwellEnded() checks only this flag before open() dereferences m_shown.
    m_dwelling = false;
}

void MailOpening::forget()
{
    hide();
    m_opened.clear();
}
