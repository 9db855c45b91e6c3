#pragma once

#include <QSet>
#include <QString>

#include <chrono>
#include <optional>

// Which received mails count as opened by the pupil, each once. The phone
// also shows a mail by itself: the newest on entering the inbox, a mail that
// arrives while the inbox is open, the next one after a deletion. That is no
// choice of the pupil's, and such a mail counts only once it has stayed on
// the screen as the one shown for Dwell. A mail the pupil chose (its row
// selected, or the mail used with 返信 or 表示) counts at once. Mails are told
// apart by their log detail (openedMailDetail).
class MailOpening
{
public:
    static constexpr std::chrono::milliseconds Dwell{3000};

    enum class Shown {
        ByPupil,  // a click on the row, or the arrow keys onto it
        ByPhone,  // the list filled afresh, its first row or the next one shown
    };

    // What an event means: the mail that counts as opened from now on, if
    // any, and whether the dwell of the mail shown starts afresh (the one
    // running, if any, is over).
    struct Step
    {
        std::optional<QString> opened;
        bool dwellStarts = false;

        friend bool operator==(const Step &, const Step &) = default;
    };

    // A received mail came on the screen as the one shown. The same mail
    // shown again by the phone keeps its dwell going.
    Step show(const QString &mail, Shown how);
    // The pupil used the mail shown with 返信 or 表示.
    Step use();
    // The mail shown has stayed on the screen for Dwell since its dwell started.
    Step dwellEnded();
    // No received mail is on the screen any more: another screen, or an
    // empty inbox.
    void hide();
    // A new lesson: every mail counts afresh.
    void forget();

    // A dwell runs: the mail shown counts once it ends.
    bool dwelling() const { return m_dwelling; }

private:
    Step open();

    std::optional<QString> m_shown;
    bool m_dwelling = false;
    QSet<QString> m_opened;
};
