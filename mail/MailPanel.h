#pragma once

#include "mail/MailClient.h"
#include "mail/MailEntry.h"
#include "platform/RoomPc.h"

#include <QFrame>
#include <memory>
#include <optional>

class QTimer;
class SoftKey;

namespace Ui {
class MailPanel;
}

// The mail panel on the phone's screen and its four views: the menu, the
// inbox, the outbox and the new mail. It shows the boxes of the mail client
// and writes into them; which view is wanted when is the window's business.
class MailPanel : public QFrame
{
    Q_OBJECT

public:
    MailPanel(MailClient &mailClient, const RoomPc &pc, QWidget *parent);
    ~MailPanel() override;

    void showMenu();
    // The inbox or the outbox, its newest mail selected and shown.
    void openBox(MailFolder folder);
    void showCompose();

    // The selected row of the list; -1 when none is.
    int selectedRow() const;
    // The mail the selected row of the list stands for; an empty mail when none.
    MailEntry selectedMail(MailFolder folder) const;
    void showSelectedMail(MailFolder folder);
    // Deletes the selected mail from the box shown; outside the boxes only
    // looks for a link in the text shown.
    void deleteSelected(std::optional<MailFolder> shownBox);

    void setRecipient(const QString &recipient);
    void setSubject(const QString &subject);
    void fillCompose(const QString &recipient, const QString &subject, const QString &body);
    void clearComposedText();
    // Sends what the new mail holds; true when it was sent.
    bool sendComposed();

    // The local address of the link last found in a shown mail.
    QString linkAddress() const { return m_linkAddress; }
    void hideDeleteAndDisplayKeys();

    void showBanner();
    void showBanner(const QString &text);
    void hideBanner();

signals:
    // The soft keys stand for the phone's own keys.
    void mailKeyClicked();
    void netKeyClicked();
    void deleteKeyClicked();
    void displayKeyClicked();
    void rowClicked();
    // The arrow keys (or Home, End, Page Up, Page Down) moved to another row.
    void rowMovedByKey();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void showPanel(const QString &title);
    void showBoxView(MailFolder folder);
    void fillList(const MailBox &box);
    void findMailLink();
    void sizeDeleteKeyLike(const SoftKey *key);
    void listRecipients(const QStringList &names);
    void startSendingBanner();
    void advanceSendingBanner();

    std::unique_ptr<Ui::MailPanel> m_ui;
    MailClient &m_mailClient;
    const RoomPc &m_pc;
    QString m_linkAddress;
    QTimer *m_bannerTimer;
    int m_bannerTicks = 0;
};
