/*
 * Draws the mail screens from the session's signals and passes the pupil's clicks and keys on as
 * signals of its own. A box is drawn in steps: showBoxView brings its view to the front, fillList
 * fills whichever box is in front, and showMail writes the mail beside the list. The panel decides
 * nothing about the mail itself; input() gathers the entries and the chosen row from the widgets
 * when asked. The banner is shared by arriving mail and by sending, whose last stages run on
 * m_bannerTimer.
 */
#include "shell/MailPanel.h"

#include "ui_MailPanel.h"

#include "mail/MailClient.h"
#include "mail/Recipients.h"
#include "mail/SendingBanner.h"
#include "phone/PhoneSession.h"
#include "shell/MailBoxView.h"
#include "shell/MailList.h"

#include <QMouseEvent>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString SendingText = u"メール送信中"_s;

void setAllVisible(std::initializer_list<QWidget *> controls, bool visible)
{
    for (QWidget *control : controls)
        control->setVisible(visible);
}

}

// The widgets exist only after setupUi, so whatever touches m_ui comes after it. The panel starts
// hidden and is shown by the first mail screen.
MailPanel::MailPanel(PhoneSession &session, QWidget *parent)
    : QFrame(parent)
    , m_ui(std::make_unique<Ui::MailPanel>())
    , m_session(session)
    , m_bannerTimer(new QTimer(this))
{
    setObjectName(u"mailPanel"_s);
    m_ui->setupUi(this);
    m_bannerTimer->setObjectName(u"bannerTimer"_s);
    // One stop in the window's tab order, through which its entries follow
    // each other in the design's order.
    setFocusPolicy(Qt::TabFocus);
    // Focus given to the panel itself lands in the recipient entry.
    setFocusProxy(m_ui->recipientEntry);
    hide();
    m_ui->banner->hide();
    m_ui->subjectEntry->clear();
    m_ui->bodyEntry->clear();
    // The whole room is offered before the first poll lists the PCs.
    listRecipients({});

    connect(m_ui->leftSoftKey, &SoftKey::clicked, this, &MailPanel::mailKeyClicked);
    connect(m_ui->rightSoftKey, &SoftKey::clicked, this, &MailPanel::netKeyClicked);
    connect(m_ui->deleteSoftKey, &SoftKey::clicked, this, &MailPanel::deleteKeyClicked);
    connect(m_ui->displaySoftKey, &SoftKey::clicked, this, &MailPanel::displayKeyClicked);
    listenToList(m_ui->menuList);
    listenToList(m_ui->inboxView->list());
    listenToList(m_ui->outboxView->list());
    connect(m_bannerTimer, &QTimer::timeout, this, &MailPanel::advanceSendingBanner);

    connect(&session, &PhoneSession::screenChanged, this, &MailPanel::showScreen);
    connect(&session, &PhoneSession::mailMenuShown, this, &MailPanel::showMenu);
    connect(&session, &PhoneSession::boxShown, this, &MailPanel::showBoxView);
    connect(&session, &PhoneSession::mailListFilled, this, &MailPanel::fillList);
    connect(&session, &PhoneSession::mailShown, this, &MailPanel::showMail);
    connect(&session, &PhoneSession::boxEmptied, this, &MailPanel::showEmptiedBox);
    connect(&session, &PhoneSession::composeShown, this, &MailPanel::showCompose);
    connect(&session, &PhoneSession::draftChanged, this, &MailPanel::changeDraft);
    connect(&session, &PhoneSession::mailLinkLooked, this, &MailPanel::showLinkKeys);
    connect(&session, &PhoneSession::sendStarted, this, &MailPanel::showSendStarted);
    connect(&session, &PhoneSession::sendEnded, this, &MailPanel::showSendEnded);
    connect(&session, &PhoneSession::sendingBannerKept, m_ui->banner, &QWidget::show);
    connect(&session.mailClient(), &MailClient::recipientsListed, this, &MailPanel::listRecipients);
    connect(&session.mailClient(), &MailClient::mailSent, this, &MailPanel::startSendingBanner);
}

MailPanel::~MailPanel() = default;

// Clicks and key moves leave as the panel's own signals. A row set by code, as in fillList, raises
// neither, so filling a list is not mistaken for the pupil's choice.
void MailPanel::listenToList(MailList *list)
{
    connect(list, &QListWidget::itemClicked, this, &MailPanel::rowClicked);
    connect(list, &MailList::rowMovedByKey, this, &MailPanel::rowMovedByKey);
}

MailBoxView *MailPanel::boxView(MailFolder folder) const
{
    return folder == MailFolder::Inbox ? m_ui->inboxView : m_ui->outboxView;
}

// The pointer is compared with both boxes before the cast, which is valid for these two alone.
// With the menu or the new mail in front the result is null, and callers must check for that.
MailBoxView *MailPanel::shownBoxView() const
{
    QWidget *view = m_ui->views->currentWidget();
    return view == m_ui->inboxView || view == m_ui->outboxView ? static_cast<MailBoxView *>(view) : nullptr;
}

void MailPanel::mousePressEvent(QMouseEvent *event)
{
    // The panel is the phone's screen, not its body: a press on it, or on a
    // caption it holds, never starts dragging the phone.
    event->accept();
}

// The row comes from the list in front, a box's or the menu's. The new mail has no list, so the
// row fields then keep the defaults of ScreenInput.
ScreenInput MailPanel::input() const
{
    ScreenInput input;
    MailBoxView *box = shownBoxView();
    const QListWidget *list = box ? box->list() : m_ui->views->currentWidget() == m_ui->menuView ? m_ui->menuList : nullptr;
    if (list) {
        const QListWidgetItem *current = list->currentItem();
        // A list can have a current row that is not selected; that counts as no choice, -1.
        input.selectedRow = current && current->isSelected() ? list->row(current) : -1;
        input.rowsShown = list->count();
    }
    input.recipient = m_ui->recipientEntry->currentText();
    input.subject = m_ui->subjectEntry->text();
    // With a box in front this is the text of the mail shown there, not the draft's, although
    // recipient and subject still come from the new mail's entries.
    input.body = (box ? box->body() : m_ui->bodyEntry)->toPlainText();
    return input;
}

void MailPanel::showScreen(Screen screen)
{
    const bool mailScreen = screen != Screen::Page && screen != Screen::AddressEntry;
    if (mailScreen) {
        show();
        return;
    }
    hide();
    // Hiding the panel alone would not be enough: the keys would come back with it at the next
    // show(), before a view has asked for them.
    m_ui->deleteSoftKey->hide();
    m_ui->displaySoftKey->hide();
}

void MailPanel::showPanel(const QString &title, QWidget *view)
{
    show();
    m_ui->title->setText(title + m_session.roomPc().computerName);
    // A new view starts without the banner; the session's sendingBannerKept brings it back.
    m_ui->banner->hide();
    m_ui->views->setCurrentWidget(view);
}

void MailPanel::showMenu(const QStringList &rows)
{
    showPanel(u"メール "_s, m_ui->menuView);
    m_ui->menuList->clear();
    m_ui->menuList->addItems(rows);
    setAllVisible({m_ui->leftSoftKey, m_ui->deleteSoftKey, m_ui->displaySoftKey}, false);
}

// Must run before fillList, which looks for the box in front. Without mail there is nothing to
// answer or edit, so the left key is hidden. The captions hold bare labels until showMail adds the
// party and the time.
void MailPanel::showBoxView(MailFolder folder, bool hasMail)
{
    const bool inbox = folder == MailFolder::Inbox;
    MailBoxView *view = boxView(folder);
    showPanel(inbox ? u"受信 "_s : u"送信 "_s, view);
    m_ui->displaySoftKey->hide();
    view->dateCaption()->setText(u"日時"_s);
    m_ui->deleteSoftKey->setText(u"削除"_s);
    m_ui->leftSoftKey->setVisible(hasMail);
    if (inbox) {
        view->partyCaption()->setText(u"差出人"_s);
        m_ui->leftSoftKey->setText(u"返信"_s);
        m_ui->deleteSoftKey->setVisible(hasMail);
        if (hasMail)
            sizeDeleteKeyLike(m_ui->leftSoftKey);
    } else {
        // The outbox's delete key waits for a selected mail.
        view->partyCaption()->setText(u"宛先"_s);
        m_ui->leftSoftKey->setText(u"再編集"_s);
        m_ui->deleteSoftKey->hide();
    }
}

// The signal names no folder, so the rows go to the box in front, and are dropped if none is. A
// negative selectedRow means no mail is chosen: the old body is cleared. Otherwise the row is only
// marked here, and its text comes through showMail.
void MailPanel::fillList(const QStringList &rows, int selectedRow)
{
    MailBoxView *view = shownBoxView();
    if (!view)
        return;
    view->list()->clear();
    view->list()->addItems(rows);
    view->showEmptyNote(rows.isEmpty());
    if (selectedRow < 0) {
        view->body()->clear();
        return;
    }
    view->list()->setCurrentRow(selectedRow);
}

// Goes by the folder, not by the view in front, so the text lands in the right box even while
// another view is shown.
void MailPanel::showMail(MailFolder folder, const MailEntry &shown)
{
    MailBoxView *view = boxView(folder);
    view->partyCaption()->setText((folder == MailFolder::Inbox ? u"差出人 "_s : u"宛先 "_s) + shown.party);
    view->dateCaption()->setText(u"日時 "_s + shown.sentAt);
    view->body()->setPlainText(shown.body);
}

// Leaves the list and its empty note alone; those belong to fillList.
void MailPanel::showEmptiedBox(MailFolder folder)
{
    MailBoxView *view = boxView(folder);
    view->partyCaption()->setText(folder == MailFolder::Inbox ? u"差出人"_s : u"宛先 "_s);
    view->dateCaption()->setText(u"日時 "_s);
    view->body()->clear();
    setAllVisible({m_ui->leftSoftKey, m_ui->deleteSoftKey, m_ui->displaySoftKey}, false);
}

void MailPanel::showCompose()
{
    showPanel(u"新規メール作成 "_s, m_ui->composeView);
    setAllVisible({m_ui->deleteSoftKey, m_ui->displaySoftKey}, false);
    m_ui->leftSoftKey->show();
    m_ui->leftSoftKey->setText(u"送信"_s);
}

// A field that is not set leaves its entry as the pupil typed it, while a set but empty string
// empties the entry. A change of the subject alone therefore keeps recipient and body.
void MailPanel::changeDraft(const DraftChange &change)
{
    if (change.recipient)
        m_ui->recipientEntry->setEditText(*change.recipient);
    if (change.subject)
        m_ui->subjectEntry->setText(*change.subject);
    if (change.body)
        m_ui->bodyEntry->setPlainText(*change.body);
}

// The delete key takes the look of the key it is shown with: the display key when a link was
// found, otherwise the left key.
void MailPanel::showLinkKeys(bool linkFound)
{
    m_ui->deleteSoftKey->show();
    sizeDeleteKeyLike(linkFound ? m_ui->displaySoftKey : m_ui->leftSoftKey);
    m_ui->displaySoftKey->setVisible(linkFound);
}

void MailPanel::sizeDeleteKeyLike(const SoftKey *key)
{
    // The keys' fonts live in their style sheets, which differ in nothing else.
    m_ui->deleteSoftKey->setStyleSheet(key->styleSheet());
    // Only the height is taken over; the delete key keeps its own width.
    m_ui->deleteSoftKey->resize(m_ui->deleteSoftKey->width(), key->height());
}

void MailPanel::listRecipients(const QStringList &names)
{
    // The list is new; what the pupil typed stays.
    const QString typed = m_ui->recipientEntry->currentText();
    // Clearing also empties the typed text, and adding to an empty list makes its first name
    // current, so the text is put back after both.
    m_ui->recipientEntry->clear();
    m_ui->recipientEntry->addItems(Recipients::offeredNames(names));
    m_ui->recipientEntry->setEditText(typed);
}

void MailPanel::showBanner(const QString &text)
{
    m_ui->banner->setText(text);
    m_ui->banner->show();
}

// Ends an arrival banner. If one covered the sending text, that text returns for as long as the
// session is still sending.
void MailPanel::hideBanner()
{
    if (m_session.sending())
        showBanner(SendingText);
    else
        m_ui->banner->hide();
}

void MailPanel::showSendStarted()
{
    // Until the mail has gone the banner says so, and the views take nothing
    // that the send would then empty.
    m_ui->views->setEnabled(false);
    // The banner's count of three seconds starts once the mail went out.
    m_bannerTimer->stop();
    showBanner(SendingText);
}

void MailPanel::showSendEnded(bool sent)
{
    m_ui->views->setEnabled(true);
    // A mail that went out has started its banner's count (mailSent); one
    // that did not shows none.
    if (!sent)
        m_ui->banner->hide();
}

void MailPanel::startSendingBanner()
{
    // Three empty strings, not three unset fields: this is what empties the new mail once it has
    // gone.
    changeDraft({QString(), QString(), QString()});
    m_bannerTicks = 0;
    showBanner(SendingText);
    m_bannerTimer->setInterval(SendingBanner::IntervalMs);
    // A banner already running keeps the rhythm of its ticks.
    if (!m_bannerTimer->isActive())
        m_bannerTimer->start();
}

// Counts before asking, so the first tick asks for step 1. The timer repeats until the Hide step
// stops it, which also lets the next mail start it afresh.
void MailPanel::advanceSendingBanner()
{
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
