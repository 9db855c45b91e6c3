#include "shell/PhoneWindow.h"

#include "mail/MailClient.h"
#include "mail/MailPanel.h"
#include "mail/Recipients.h"
#include "platform/DataFolder.h"
#include "platform/ErrorBox.h"
#include "platform/HostIdentity.h"
#include "platform/TextFile.h"
#include "shell/ArrivalShake.h"
#include "shell/BrowserAddress.h"
#include "sites/PhonePage.h"
#include "skins/SkinOutline.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineView>
#include <QWindow>

using namespace Qt::StringLiterals;

PhoneWindow::PhoneWindow(const PhoneDesign &design, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint)
    , m_activityLog(m_pc)
    , m_page(new PhonePage(m_pc, m_activityLog, this))
    , m_mailClient(new MailClient(m_pc, m_activityLog, this))
    , m_shakeTimer(new QTimer(this))
{
    guarded([this, &design] { start(design); });
}

void PhoneWindow::start(const PhoneDesign &design)
{
    // The home page first: the browser's processes start and read it while
    // the window is built.
    m_pc.dataDir = DataFolder::dataDirOf(QDir::currentPath());
    m_lastAddress = m_pc.dataDir + DataFolder::homePage();
    navigate(m_lastAddress);

    build(design);
    m_controls.addressPanel->hide();
    showBrowser();
    m_screen = Screen::Page;
    m_mailClient->startPolling();

    m_pc.computerName = computerName();
    m_pc.localIp = localIp();

    ensureDataFiles({
        m_activityLog.path(),
        m_pc.dataDir + DataFolder::boardFile(),
        m_pc.dataDir + DataFolder::perPcFile(DataFolder::PerPcFolder::SentMail, m_pc.computerName),
        // Last: the mailbox's existence is what lists this PC as an address.
        m_pc.dataDir + DataFolder::perPcFile(DataFolder::PerPcFolder::Mailbox, m_pc.computerName),
    });
}

// The body in its design, the screen showing the page, the keys routed.
void PhoneWindow::build(const PhoneDesign &design)
{
    m_controls = design.setUp(this);
    // Made after the design, so that it lies over the body.
    m_mailPanel = new MailPanel(*m_mailClient, m_pc, this);
    setFixedSize(size());
    move(0, 0);
    setOutline();
    setMouseTracking(true);
    m_controls.browser->setPage(m_page);
    m_shakeTimer->setObjectName(u"shakeTimer"_s);
    // The mail panel takes the screen's place, under the address panel as
    // the design stacks them.
    m_mailPanel->move(m_controls.addressPanel->pos());
    m_mailPanel->stackUnder(m_controls.addressPanel);
    setTabOrder(m_controls.powerKey, m_mailPanel);

    const auto routeClicks = [this](auto *key, auto clicked, PhoneKey phoneKey) {
        connect(key, clicked, this, [this, phoneKey] { guarded([this, phoneKey] { press(phoneKey); }); });
    };
    routeClicks(m_controls.netKey, &QPushButton::clicked, PhoneKey::Net);
    routeClicks(m_controls.showPageKey, &QPushButton::clicked, PhoneKey::Net);
    routeClicks(m_mailPanel, &MailPanel::netKeyClicked, PhoneKey::Net);
    routeClicks(m_controls.mailKey, &QPushButton::clicked, PhoneKey::Mail);
    routeClicks(m_mailPanel, &MailPanel::mailKeyClicked, PhoneKey::Mail);
    routeClicks(m_controls.upKey, &QPushButton::clicked, PhoneKey::Up);
    routeClicks(m_mailPanel, &MailPanel::deleteKeyClicked, PhoneKey::Up);
    routeClicks(m_controls.displayKey, &QPushButton::clicked, PhoneKey::Display);
    routeClicks(m_mailPanel, &MailPanel::displayKeyClicked, PhoneKey::Display);
    routeClicks(m_controls.backKey, &QPushButton::clicked, PhoneKey::Back);
    routeClicks(m_controls.forwardKey, &QPushButton::clicked, PhoneKey::Forward);
    connect(m_controls.powerKey, &QPushButton::clicked, this, &QWidget::close);
    connect(m_mailPanel, &MailPanel::rowClicked, this, [this] { guarded([this] { handleRowClicked(); }); });
    // A box's row reached by the arrow keys shows its mail as a click does;
    // in the menu the keys only move between the rows.
    connect(m_mailPanel, &MailPanel::rowMovedByKey, this, [this] {
        if (const std::optional<MailFolder> box = boxShownOn(m_screen))
            guarded([this, box] { m_mailPanel->showSelectedMail(*box); });
    });
    connect(m_mailClient, &MailClient::mailsArrived, this, &PhoneWindow::startShake);
    connect(m_shakeTimer, &QTimer::timeout, this, &PhoneWindow::shakeOnce);
    connect(m_page, &PhonePage::signUpPageShown, this, &PhoneWindow::composeSignUpMail);
}

void PhoneWindow::ensureDataFiles(const QStringList &paths)
{
    // Each file is tried: one missing folder must not keep the others, the
    // mailbox above all, from being made. One box names every failure.
    QList<std::exception_ptr> failures;
    for (const QString &path : paths)
        failures.append(failureOf([&path] { TextFile::createIfMissing(path, QByteArrayLiteral("\r\n")); }));
    raiseTogether(failures);
}

void PhoneWindow::setOutline()
{
    // The ground around the body is left out, then every pixel in the window
    // colour is see-through: both come down to the body's own outline.
    const QImage body = m_controls.bodyPicture->pixmap().toImage();
    m_controls.bodyPicture->setPixmap(QPixmap::fromImage(SkinOutline::withGroundLeftOut(body)));
    setMask(SkinOutline::bodyRegion(body, size()));
    m_controls.bodyPicture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_controls.statusStrip->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PhoneWindow::mousePressEvent(QMouseEvent *event)
{
    m_restPosition = pos();
    // Only the body drags the phone: a press that a control or a caption of
    // the screen passed on must never move it.
    if (event->button() != Qt::LeftButton || childAt(event->position().toPoint()))
        return;
    // Where the window system can move the window itself, let it.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void PhoneWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    else
        m_restPosition = pos();
}

void PhoneWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

void PhoneWindow::navigate(const QString &address)
{
    const QUrl url = browserUrl(address);
    if (!url.isEmpty())
        m_page->load(url);
}

void PhoneWindow::press(PhoneKey key)
{
    perform(actionFor(m_screen, key));
}

void PhoneWindow::perform(KeyAction action)
{
    switch (action) {
    case KeyAction::ShowAddressEntry: return showAddressEntry();
    case KeyAction::OpenTypedAddress: return openTypedAddress();
    case KeyAction::ShowPage: return showPage();
    case KeyAction::ShowMailMenu: return showMailMenu();
    case KeyAction::OpenMailMenu: return openMailMenu();
    case KeyAction::ShowMailPanel: return showMailPanel();
    case KeyAction::Reply: return reply();
    case KeyAction::ReEdit: return reEdit();
    case KeyAction::SendComposed: return sendComposed();
    case KeyAction::DeleteMail: return m_mailPanel->deleteSelected(boxShownOn(m_screen));
    case KeyAction::OpenMailLink: return openMailLink();
    case KeyAction::GoBack: return goBack();
    case KeyAction::GoForward: return goForward();
    }
}

void PhoneWindow::showBrowser()
{
    m_controls.browser->move(m_controls.addressPanel->pos());
}

void PhoneWindow::hideBrowser()
{
    // Out of the window rather than hidden: the page, its history and any
    // navigation under way go on.
    m_controls.browser->move(500, m_controls.browser->y());
}

// The page on the screen, the panels gone.
void PhoneWindow::leavePanels()
{
    m_controls.addressPanel->hide();
    m_mailPanel->hide();
    showBrowser();
    m_screen = Screen::Page;
}

void PhoneWindow::showPage()
{
    m_mailPanel->hideDeleteAndDisplayKeys();
    leavePanels();
}

void PhoneWindow::showAddressEntry()
{
    m_mailPanel->hideDeleteAndDisplayKeys();
    m_controls.addressPanel->show();
    m_mailPanel->hide();
    hideBrowser();
    m_controls.addressEntry->setPlainText(m_lastAddress);
    m_screen = Screen::AddressEntry;
}

void PhoneWindow::openTypedAddress()
{
    showPage();
    m_lastAddress = m_controls.addressEntry->toPlainText();
    navigate(m_lastAddress);
}

void PhoneWindow::showMailMenu()
{
    m_mailPanel->hideDeleteAndDisplayKeys();
    m_screen = Screen::MailMenu;
    m_mailPanel->setRecipient(QString());
    m_mailPanel->showMenu();
}

// Every use of the Mail key starts so.
void PhoneWindow::showMailPanel()
{
    m_controls.addressPanel->hide();
    m_mailPanel->show();
    hideBrowser();
}

void PhoneWindow::openMailMenu()
{
    showMailPanel();
    m_screen = Screen::MailMenu;
    m_mailPanel->showMenu();
    // After the menu: what the poll fails at, once its mails are in, is
    // shown over the menu.
    m_mailClient->poll();
}

void PhoneWindow::reply()
{
    showMailPanel();
    const MailEntry mail = m_mailPanel->selectedMail(MailFolder::Inbox);
    m_mailPanel->showCompose();
    m_mailPanel->setSubject(u"Re:"_s + mail.subject);
    m_screen = Screen::Compose;
    m_mailPanel->setRecipient(mail.party);
}

void PhoneWindow::reEdit()
{
    showMailPanel();
    const MailEntry mail = m_mailPanel->selectedMail(MailFolder::Outbox);
    m_mailPanel->setSubject(mail.subject);
    m_mailPanel->showCompose();
    m_screen = Screen::Compose;
    m_mailPanel->setRecipient(mail.party);
}

void PhoneWindow::sendComposed()
{
    showMailPanel();
    // A mail that could not go out at all stays in the new-mail view, to be
    // sent again; what fails once it went out the send shows by itself.
    const bool sent = m_mailPanel->sendComposed();
    m_mailPanel->showMenu();
    m_screen = Screen::MailMenu;
    // The banner of a send made by this key stays over the menu.
    if (sent)
        m_mailPanel->showBanner();
}

void PhoneWindow::openMailLink()
{
    leavePanels();
    navigate(m_mailPanel->linkAddress());
}

void PhoneWindow::goBack()
{
    // On the first page of the run there is nothing to go back to: the
    // address last entered stands in for it.
    if (m_controls.browser->history()->canGoBack())
        m_controls.browser->back();
    else
        navigate(m_lastAddress);
}

void PhoneWindow::goForward()
{
    if (m_controls.browser->history()->canGoForward())
        m_controls.browser->forward();
}

void PhoneWindow::handleRowClicked()
{
    if (const std::optional<MailFolder> box = boxShownOn(m_screen)) {
        m_mailPanel->showSelectedMail(*box);
        return;
    }
    const int row = m_mailPanel->selectedRow();
    if (m_screen != Screen::MailMenu || row < 0)
        return;
    // A new mail left filled in goes out first, and what came in meanwhile is
    // taken in before a box opens. What the receiving fails at, once its
    // mails are in, is shown over the view asked for.
    const bool sent = m_mailPanel->sendComposed();
    const std::exception_ptr receiveFailure = failureOf([this] { m_mailClient->receive(); });
    if (row == 0) {
        m_screen = Screen::Inbox;
        m_mailPanel->openBox(MailFolder::Inbox);
    } else if (row == 1) {
        m_screen = Screen::Outbox;
        m_mailPanel->openBox(MailFolder::Outbox);
    } else {
        m_mailPanel->clearComposedText();
        m_mailPanel->showCompose();
        m_screen = Screen::Compose;
    }
    // The banner of a send made by this click stays over the view it opened.
    if (sent)
        m_mailPanel->showBanner();
    if (receiveFailure)
        std::rethrow_exception(receiveFailure);
}

void PhoneWindow::composeSignUpMail()
{
    guarded([this] {
        showMailPanel();
        m_mailPanel->showCompose();
        m_screen = Screen::Compose;
        m_mailPanel->fillCompose(Recipients::SpamResponder, u"会員登録します"_s, u"メールを送ります"_s);
    });
}

void PhoneWindow::startShake()
{
    m_shakeTicks = 0;
    m_shakeTimer->setInterval(ArrivalShake::IntervalMs);
    if (!m_shakeTimer->isActive())
        m_shakeTimer->start();
}

void PhoneWindow::shakeOnce()
{
    guarded([this] {
        move(m_restPosition + ArrivalShake::offsetAt(m_shakeTicks));
        if (ArrivalShake::showsBanner(m_shakeTicks))
            m_mailPanel->showBanner(u"メールを受信しました"_s);
        ++m_shakeTicks;
        if (!ArrivalShake::isOver(m_shakeTicks))
            return;
        m_mailPanel->hideBanner();
        m_shakeTimer->stop();
        if (m_screen == Screen::Inbox)
            m_mailPanel->openBox(MailFolder::Inbox);
    });
}
