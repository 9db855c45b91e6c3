#include "shell/PhoneWindow.h"

#include "mail/MailClient.h"
#include "phone/ArrivalShake.h"
#include "phone/PhoneSession.h"
#include "platform/DataFolder.h"
#include "platform/HostIdentity.h"
#include "platform/PupilWords.h"
#include "shell/MailPanel.h"
#include "shell/PhonePage.h"
#include "shell/PupilErrors.h"
#include "skins/SkinOutline.h"
#include "skins/UnreadMailMark.h"

#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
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
    , m_session(new PhoneSession(DataFolder::dataDirOf(QDir::currentPath()), this))
    , m_page(new PhonePage(*m_session, this))
    , m_shakeTimer(new QTimer(this))
{
    // The taskbar names the phone by the application's title alone: a title
    // of the window's own would be shown in front of it.
    setWindowTitle(QGuiApplication::applicationDisplayName());
    guardedForPupil([this, &design] {
        withPupilWords(PupilWords::failed(PupilWords::Failed::Start), [this, &design] { start(design); });
    });
}

void PhoneWindow::start(const PhoneDesign &design)
{
    // The home page first: the browser's processes start and read it while
    // the window is built.
    connect(m_session, &PhoneSession::pageRequested, m_page, [this](const QUrl &url) { m_page->load(url); });
    m_session->openHome();

    build(design);
    showScreen(Screen::Page);

    // Named first: the phone watches its own mailbox. Before the address is
    // looked up and the files are made, so that it polls even when either
    // fails.
    m_session->setComputerName(computerName());
    m_session->startPolling();
    m_session->setLocalIp(localIp());
    m_session->createOwnFiles();
}

// The body in its design, the screen showing the page, the keys routed.
void PhoneWindow::build(const PhoneDesign &design)
{
    m_controls = design.setUp(this);
    // Made after the design, so that it lies over the body.
    m_mailPanel = new MailPanel(*m_session, this);
    m_unreadMailMark = new UnreadMailMark(m_controls.statusStrip);
    m_unreadMailMark->hide();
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
        connect(key, clicked, this, [this, phoneKey] { guardedForPupil([this, phoneKey] { press(phoneKey); }); });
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
    connect(m_mailPanel, &MailPanel::rowClicked, this,
            [this] { guardedForPupil([this] { m_session->clickRow(m_mailPanel->input()); }); });
    // A box's row reached by the arrow keys shows its mail as a click does;
    // in the menu the keys only move between the rows.
    connect(m_mailPanel, &MailPanel::rowMovedByKey, this,
            [this] { guardedForPupil([this] { m_session->showRowReachedByKey(m_mailPanel->input()); }); });

    connect(m_session, &PhoneSession::screenChanged, this, &PhoneWindow::showScreen);
    connect(m_session, &PhoneSession::addressOffered, m_controls.addressEntry, &QPlainTextEdit::setPlainText);
    connect(m_session, &PhoneSession::backRequested, this, &PhoneWindow::goBack);
    connect(m_session, &PhoneSession::forwardRequested, this, &PhoneWindow::goForward);
    connect(m_session, &PhoneSession::failed, this, &showToPupil);
    connect(m_session, &PhoneSession::unreadMailMarkChanged, m_unreadMailMark, &QWidget::setVisible);
    connect(&m_session->mailClient(), &MailClient::mailsArrived, this, &PhoneWindow::startShake);
    connect(m_shakeTimer, &QTimer::timeout, this, &PhoneWindow::shakeOnce);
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
    recordRestPosition();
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
        recordRestPosition();
}

void PhoneWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

void PhoneWindow::closeEvent(QCloseEvent *event)
{
    // Powered off while a mail goes out, the phone stays until the send is
    // over, its outcome shown: nothing of it is lost, and nothing is left to
    // send twice.
    if (m_session->sending()) {
        event->ignore();
        connect(&m_session->mailClient(), &MailClient::sendFinished, this, &QWidget::close,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    QWidget::closeEvent(event);
}

void PhoneWindow::press(PhoneKey key)
{
    ScreenInput input = m_mailPanel->input();
    input.typedAddress = m_controls.addressEntry->toPlainText();
    m_session->press(key, input);
}

// The browser, the address panel or the mail panel on the screen, as the
// session's screen is; the mail panel draws itself.
void PhoneWindow::showScreen(Screen screen)
{
    m_controls.addressPanel->setVisible(screen == Screen::AddressEntry);
    // Out of the window rather than hidden: the page, its history and any
    // navigation under way go on.
    if (screen == Screen::Page)
        m_controls.browser->move(m_controls.addressPanel->pos());
    else
        m_controls.browser->move(500, m_controls.browser->y());
}

void PhoneWindow::goBack()
{
    // On the first page of the run there is nothing to go back to: the
    // address last entered stands in for it.
    if (m_controls.browser->history()->canGoBack())
        m_controls.browser->back();
    else
        m_session->openLastAddress();
}

void PhoneWindow::goForward()
{
    if (m_controls.browser->history()->canGoForward())
        m_controls.browser->forward();
}

void PhoneWindow::recordRestPosition()
{
    if (!m_shakeTimer->isActive())
        m_restPosition = pos();
}

bool PhoneWindow::beingDragged() const
{
    return m_dragging || QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

void PhoneWindow::startShake()
{
    // The phone rests where the pupil left it: a window manager may have
    // moved it since the last press or hover, without a word to the window.
    if (!beingDragged())
        recordRestPosition();
    m_shakeTicks = 0;
    m_shakeTimer->setInterval(ArrivalShake::IntervalMs);
    if (!m_shakeTimer->isActive())
        m_shakeTimer->start();
}

void PhoneWindow::shakeOnce()
{
    guardedForPupil([this] {
        move(m_restPosition + ArrivalShake::offsetAt(m_shakeTicks));
        if (ArrivalShake::showsBanner(m_shakeTicks))
            m_mailPanel->showBanner(u"メールを受信しました"_s);
        ++m_shakeTicks;
        if (!ArrivalShake::isOver(m_shakeTicks))
            return;
        m_mailPanel->hideBanner();
        m_shakeTimer->stop();
        m_session->arrivalAlertEnded();
    });
}
