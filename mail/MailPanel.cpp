/*
 * Turns one shared set of widgets into four views by showing, hiding and relabelling them, so what
 * one view leaves behind can carry over into the next. A box opens in steps: the view, the rows,
 * the selection, then the selected mail, whose body is searched for the link that decides on the
 * display key. Clicks and key moves leave as signals, and their receiver answers through the
 * public methods. The recipient list and the sending banner run the other way, on signals of the
 * mail client.
 */
#include "mail/MailPanel.h"

#include "ui_MailPanel.h"

#include "mail/MailLink.h"
#include "mail/MailList.h"
#include "mail/SendingBanner.h"
#include "mail/ShownText.h"

#include <QDir>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

void setAllVisible(std::initializer_list<QWidget *> controls, bool visible)
{
    for (QWidget *control : controls)
        control->setVisible(visible);
}

}

MailPanel::MailPanel(MailClient &mailClient, const RoomPc &pc, QWidget *parent)
    : QFrame(parent)
    , m_ui(std::make_unique<Ui::MailPanel>())
    , m_mailClient(mailClient)
    , m_pc(pc)
    , m_bannerTimer(new QTimer(this))
{
    // Named before setupUi, because the generated code names the panel itself only when it has no
    // name yet.
    setObjectName(u"mailPanel"_s);
    m_ui->setupUi(this);
    m_bannerTimer->setObjectName(u"bannerTimer"_s);
    // One stop in the window's tab order, through which its entries follow
    // each other in the design's order.
    setFocusPolicy(Qt::TabFocus);
    setFocusProxy(m_ui->recipientEntry);
    hide();
    m_ui->banner->hide();
    m_ui->subjectEntry->clear();
    m_ui->bodyEntry->clear();

    connect(m_ui->leftSoftKey, &SoftKey::clicked, this, &MailPanel::mailKeyClicked);
    connect(m_ui->rightSoftKey, &SoftKey::clicked, this, &MailPanel::netKeyClicked);
    connect(m_ui->deleteSoftKey, &SoftKey::clicked, this, &MailPanel::deleteKeyClicked);
    connect(m_ui->displaySoftKey, &SoftKey::clicked, this, &MailPanel::displayKeyClicked);
    connect(m_ui->mailList, &QListWidget::itemClicked, this, &MailPanel::rowClicked);
    connect(m_ui->mailList, &MailList::rowMovedByKey, this, &MailPanel::rowMovedByKey);
    connect(m_bannerTimer, &QTimer::timeout, this, &MailPanel::advanceSendingBanner);
    connect(&m_mailClient, &MailClient::recipientsListed, this, &MailPanel::listRecipients);
    connect(&m_mailClient, &MailClient::mailSent, this, &MailPanel::startSendingBanner);
}

// Defined here, where ui_MailPanel.h makes Ui::MailPanel a complete type; the header only declares
// it, and unique_ptr cannot delete an incomplete type.
MailPanel::~MailPanel() = default;

void MailPanel::mousePressEvent(QMouseEvent *event)
{
    // The panel is the phone's screen, not its body: a press on it, or on a
    // caption it holds, never starts dragging the phone.
    event->accept();
}

// The common start of the four views. It hides the banner but leaves its timer running, so a
// banner that is to stay over a new view must be shown again after the view.
void MailPanel::showPanel(const QString &title)
{
    show();
    m_ui->title->setText(title + m_pc.computerName);
    m_ui->banner->hide();
}

void MailPanel::showMenu()
{
    showPanel(u"メール "_s);
    m_ui->mailList->clear();
    // The order gives the entries their row numbers: 0 inbox, 1 outbox, 2 new mail. Whoever reads
    // selectedRow in the menu depends on it.
    m_ui->mailList->addItems({u"メール受信 Box"_s, u"メール送信 Box"_s, u"新規メール作成"_s});
    m_ui->mailList->show();
    setAllVisible({m_ui->recipientCaption, m_ui->subjectCaption, m_ui->bodyCaption, m_ui->partyCaption,
                   m_ui->recipientEntry, m_ui->subjectEntry, m_ui->bodyEntry, m_ui->leftSoftKey,
                   m_ui->deleteSoftKey, m_ui->displaySoftKey},
                  false);
}

// Sets captions and keys only; the rows and the mail come from openBox. The list's own visibility
// is left as it was, so the box relies on the menu having shown it.
void MailPanel::showBoxView(MailFolder folder)
{
    const bool inbox = folder == MailFolder::Inbox;
    showPanel(inbox ? u"受信 "_s : u"送信 "_s);
    setAllVisible({m_ui->recipientCaption, m_ui->subjectCaption, m_ui->recipientEntry, m_ui->subjectEntry,
                   m_ui->displaySoftKey},
                  false);
    setAllVisible({m_ui->bodyCaption, m_ui->partyCaption, m_ui->bodyEntry}, true);
    m_ui->bodyCaption->setText(u"日時"_s);
    m_ui->deleteSoftKey->setText(u"削除"_s);
    const bool hasMail = m_mailClient.box(folder).count() > 0;
    m_ui->leftSoftKey->setVisible(hasMail);
    if (inbox) {
        m_ui->partyCaption->setText(u"差出人"_s);
        m_ui->leftSoftKey->setText(u"返信"_s);
        m_ui->deleteSoftKey->setVisible(hasMail);
        if (hasMail)
            sizeDeleteKeyLike(m_ui->leftSoftKey);
    } else {
        // The outbox's delete key waits for a selected mail.
        m_ui->partyCaption->setText(u"宛先"_s);
        m_ui->leftSoftKey->setText(u"再編集"_s);
        m_ui->deleteSoftKey->hide();
    }
}

void MailPanel::openBox(MailFolder folder)
{
    showBoxView(folder);
    fillList(m_mailClient.box(folder));
    if (m_ui->mailList->count() == 0) {
        m_ui->bodyEntry->clear();
        return;
    }
    m_ui->mailList->setCurrentRow(0);
    showSelectedMail(folder);
}

// Leaves the texts of the entries alone. The body entry is the same one that shows a received or
// sent mail, so its text carries over unless fillCompose or clearComposedText replaces it.
void MailPanel::showCompose()
{
    showPanel(u"新規メール作成 "_s);
    setAllVisible({m_ui->mailList, m_ui->partyCaption, m_ui->deleteSoftKey, m_ui->displaySoftKey}, false);
    setAllVisible({m_ui->recipientCaption, m_ui->subjectCaption, m_ui->bodyCaption, m_ui->recipientEntry,
                   m_ui->subjectEntry, m_ui->bodyEntry, m_ui->leftSoftKey},
                  true);
    m_ui->bodyCaption->setText(u"本文"_s);
    m_ui->leftSoftKey->setText(u"送信"_s);
}

void MailPanel::sizeDeleteKeyLike(const SoftKey *key)
{
    // The keys' fonts live in their style sheets, which differ in nothing else.
    m_ui->deleteSoftKey->setStyleSheet(key->styleSheet());
    // Only the height follows the other key; the delete key keeps its width.
    m_ui->deleteSoftKey->resize(m_ui->deleteSoftKey->width(), key->height());
}

int MailPanel::selectedRow() const
{
    const QListWidgetItem *current = m_ui->mailList->currentItem();
    // The current item can be unselected, and such a row does not count: both conditions must hold
    // before a row is reported.
    return current && current->isSelected() ? m_ui->mailList->row(current) : -1;
}

MailEntry MailPanel::selectedMail(MailFolder folder) const
{
    const MailBox &box = m_mailClient.box(folder);
    // The list runs newest first, so a row is no index into the box; entryOfRow converts it with
    // the number of rows. The list must therefore still show this very box.
    return box.at(box.entryOfRow(selectedRow(), m_ui->mailList->count()));
}

void MailPanel::fillList(const MailBox &box)
{
    // Clearing drops the selection too, so a caller that goes on to show a mail must select a row
    // first.
    m_ui->mailList->clear();
    QStringList rows = box.subjectsNewestFirst();
    for (QString &subject : rows)
        subject = ShownText::line(subject);
    m_ui->mailList->addItems(rows);
}

void MailPanel::showSelectedMail(MailFolder folder)
{
    const MailEntry mail = selectedMail(folder);
    m_ui->partyCaption->setText((folder == MailFolder::Inbox ? u"差出人 "_s : u"宛先 "_s) + ShownText::line(mail.party));
    m_ui->bodyCaption->setText(u"日時 "_s + ShownText::line(mail.sentAt));
    m_ui->bodyEntry->setPlainText(ShownText::body(mail.body));
    // Comes last because the search reads the body entry, not the mail.
    findMailLink();
}

void MailPanel::deleteSelected(std::optional<MailFolder> shownBox)
{
    const int row = selectedRow();
    if (row < 0)
        return;
    if (!shownBox) {
        findMailLink();
        return;
    }
    MailBox &box = m_mailClient.box(*shownBox);
    // The row is converted before the list is refilled, while row and row count still belong
    // together.
    box.remove(box.entryOfRow(row, m_ui->mailList->count()));
    fillList(box);
    if (box.count() > 0) {
        // Selects the mail that moved up into the gap, or the new last one: after deleting row 2
        // of 3, two rows remain and min(2, 1) picks row 1.
        m_ui->mailList->setCurrentRow(std::min(row, m_ui->mailList->count() - 1));
        showSelectedMail(*shownBox);
        return;
    }
    m_ui->partyCaption->setText(*shownBox == MailFolder::Inbox ? u"差出人"_s : u"宛先 "_s);
    m_ui->bodyCaption->setText(u"日時 "_s);
    m_ui->bodyEntry->clear();
    setAllVisible({m_ui->leftSoftKey, m_ui->deleteSoftKey, m_ui->displaySoftKey}, false);
}

// Runs on the text now in the body entry. The delete key takes the look of the key it appears
// with: the display key when there is a link, the left key otherwise. Without a link m_linkAddress
// keeps its earlier value, so it belongs to the shown mail only while the display key is visible.
void MailPanel::findMailLink()
{
    m_ui->deleteSoftKey->show();
    const std::optional<QString> link = MailLink::find(m_ui->bodyEntry->toPlainText());
    if (!link) {
        sizeDeleteKeyLike(m_ui->leftSoftKey);
        m_ui->displaySoftKey->hide();
        return;
    }
    m_linkAddress = MailLink::toLocal(*link, m_pc.dataDir, QDir::separator());
    sizeDeleteKeyLike(m_ui->displaySoftKey);
    m_ui->displaySoftKey->show();
}

void MailPanel::setRecipient(const QString &recipient)
{
    m_ui->recipientEntry->setEditText(ShownText::line(recipient));
}

void MailPanel::setSubject(const QString &subject)
{
    m_ui->subjectEntry->setText(ShownText::line(subject));
}

void MailPanel::fillCompose(const QString &recipient, const QString &subject, const QString &body)
{
    setRecipient(recipient);
    setSubject(subject);
    m_ui->bodyEntry->setPlainText(ShownText::body(body));
}

void MailPanel::clearComposedText()
{
    m_ui->subjectEntry->clear();
    m_ui->bodyEntry->clear();
}

bool MailPanel::sendComposed()
{
    // The three texts are copies, so startSendingBanner can empty the entries on mailSent without
    // touching what is being sent.
    return m_mailClient.send(m_ui->recipientEntry->currentText(), m_ui->subjectEntry->text(),
                             m_ui->bodyEntry->toPlainText());
}

void MailPanel::listRecipients(const QStringList &names)
{
    // The list is new; what the pupil typed stays.
    const QString typed = m_ui->recipientEntry->currentText();
    m_ui->recipientEntry->clear();
    m_ui->recipientEntry->addItems(names);
    // Set after the names are in, because clearing the box and filling it again both change the
    // text of the entry.
    m_ui->recipientEntry->setEditText(typed);
}

void MailPanel::hideDeleteAndDisplayKeys()
{
    m_ui->deleteSoftKey->hide();
    m_ui->displaySoftKey->hide();
}

// Shows the banner with the text it already has, for one that a change of view has hidden.
void MailPanel::showBanner()
{
    m_ui->banner->show();
}

void MailPanel::showBanner(const QString &text)
{
    m_ui->banner->setText(text);
    m_ui->banner->show();
}

void MailPanel::hideBanner()
{
    m_ui->banner->hide();
}

// Runs on the client's mailSent, not on the key press, so an attempt that sends nothing leaves the
// composed text in place.
void MailPanel::startSendingBanner()
{
    setRecipient(QString());
    clearComposedText();
    // Back to zero, so that a send during a running banner gets the full sequence again.
    m_bannerTicks = 0;
    showBanner(u"メール送信中"_s);
    m_bannerTimer->setInterval(SendingBanner::IntervalMs);
    // A banner already running keeps the rhythm of its ticks.
    if (!m_bannerTimer->isActive())
        m_bannerTimer->start();
}

void MailPanel::advanceSendingBanner()
{
    // Counted before the question, so the first timeout asks about 1 and keeps the text, the
    // second about 2 and says sent, the third about 3 and hides the banner.
    ++m_bannerTicks;
    switch (SendingBanner::afterTick(m_bannerTicks)) {
    case SendingBanner::Step::Keep:
        break;
    case SendingBanner::Step::SaySent:
        m_ui->banner->setText(u"送信しました"_s);
        break;
    case SendingBanner::Step::Hide:
        m_ui->banner->hide();
        m_bannerTimer->stop();
        break;
    }
}
