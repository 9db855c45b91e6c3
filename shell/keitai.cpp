/*
 * Sets up the phone window and turns its input into operations. The constructor takes the controls
 * from the design, connects keys, browser and timers, and runs the start-up last, which loads the
 * home page, learns the PC's name and address and makes the data files. Most key handlers here
 * just run one operation inside guarded. The mouse handlers drag the window and keep FormLeft and
 * FormTop at its resting place.
 */
#include "shell/keitai.h"

#include "platform/ErrorBox.h"
#include "platform/HostIdentity.h"
#include "platform/TextFile.h"
#include "shell/DataFolder.h"
#include "shell/PhonePage.h"
#include "shell/SoftKey.h"
#include "skins/SkinOutline.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>
#include <QWindow>

TForm1::TForm1(const PhoneDesign &design, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint)
    , PhoneControls(design.setUp(this))
    , Timer1(new QTimer(this))
    , Timer2(new QTimer(this))
    , Timer3(new QTimer(this))
{
    setFixedSize(size());
    move(0, 0);
    SetOutline();
    // Without tracking, Qt reports moves only while a button is held, and hovering would not
    // refresh the rest position.
    setMouseTracking(true);

    connect(btnNet, &QPushButton::clicked, this, &TForm1::btnNetClick);
    connect(btnURL, &QPushButton::clicked, this, &TForm1::btnURLClick);
    connect(lblButtonRight, &SoftKey::clicked, this, &TForm1::lblButtonRightClick);
    connect(btnCenter, &QPushButton::clicked, this, &TForm1::btnCenterClick);
    connect(lblButtonCenter, &SoftKey::clicked, this, &TForm1::lblButtonCenterClick);
    connect(btnLeft, &QPushButton::clicked, this, &TForm1::btnLeftClick);
    connect(btnRight, &QPushButton::clicked, this, &TForm1::btnRightClick);
    connect(btnEnd, &QPushButton::clicked, this, &TForm1::btnEndClick);
    // Browser events
    WebBrowser1->setPage(new PhonePage(
        [this](const QUrl &url) { return WebBrowser1BeforeNavigate2(url); }, WebBrowser1));
    // Connected after setPage, because page() returns the PhonePage only from then on.
    connect(WebBrowser1->page(), &QWebEnginePage::loadingChanged, this, &TForm1::WebBrowser1LoadingChanged);

    // Mail keys, list and timers
    connect(btnMail, &QPushButton::clicked, this, &TForm1::btnMailClick);
    connect(lblButtonLeft, &SoftKey::clicked, this, &TForm1::lblButtonLeftClick);
    connect(btnUp, &QPushButton::clicked, this, &TForm1::btnUpClick);
    connect(lblButtonUp, &SoftKey::clicked, this, &TForm1::lblButtonUpClick);
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { guarded([this] { ListBox1Click(); }); });
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
    connect(Timer2, &QTimer::timeout, this, [this] { guarded([this] { Timer2Timer(); }); });
    connect(Timer3, &QTimer::timeout, this, [this] { guarded([this] { Timer3Timer(); }); });

    // Run once everything is connected, so that the first navigation already passes through the
    // PhonePage and its loading signal.
    guarded([this] { FormCreate(); });
}

void TForm1::FormCreate()
{
    pnlURL->hide();
    pnlMail->hide();
    lblMailSend->hide();
    ShowBrowser();
    txtNewSubject->clear();
    txtNewBody->clear();
    // Must agree with the panels set above, since NetKey picks its branch by it: the first press
    // from "W" opens the address panel.
    Mode = QStringLiteral("W");

    // In milliseconds: the first poll comes 25 seconds after start-up, not at once.
    Timer1->setInterval(25000);
    Timer1->start();
    Timer2->stop();
    Timer3->stop();

    DataDir = DataFolder::dataDirOf(QDir::currentPath());
    // DataDir ends with a separator, so names are appended directly. Until an address is entered,
    // GoBack falls back to this page.
    LastUrl = DataDir + QStringLiteral("index.html");
    Navigate(LastUrl);

    // Needed before the files below, whose names are built from it.
    ComputerName = computerName();
    LocalIp = localIp();

    EnsureDataFile(DataFolder::perPcFile(DataDir, QStringLiteral("log"), ComputerName));
    EnsureDataFile(DataDir + QStringLiteral("bbs/bbsData.txt"));
    EnsureDataFile(DataFolder::perPcFile(DataDir, QStringLiteral("mail_log"), ComputerName));
    // Last: the mailbox's existence is what lists this PC as an address.
    EnsureDataFile(DataFolder::perPcFile(DataDir, QStringLiteral("mail_box"), ComputerName));
}

void TForm1::EnsureDataFile(const QString &path)
{
    // A new file starts with one CR LF, not with zero bytes.
    TextFile::createIfMissing(path, QByteArrayLiteral("\r\n"));
}

void TForm1::SetOutline()
{
    // The ground around the body is left out, then every pixel in the window
    // colour is see-through: both come down to the body's own outline.
    const QImage body = Image1->pixmap().toImage();
    Image1->setPixmap(QPixmap::fromImage(SkinOutline::withGroundLeftOut(body)));
    setMask(SkinOutline::bodyRegion(body, size()));
    // Presses on the pictures fall through to the window, whose mouse handlers drag it.
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Image2->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TForm1::RecordRestPosition()
{
    FormLeft = x();
    FormTop = y();
}

void TForm1::mousePressEvent(QMouseEvent *event)
{
    RecordRestPosition();
    if (event->button() != Qt::LeftButton)
        return;
    // Where the window system can move the window itself, let it.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    // The grip point inside the window: a press at (500, 300) with the window at (420, 250) gives
    // (80, 50), so a move to (510, 320) puts the window at (430, 270).
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void TForm1::mouseMoveEvent(QMouseEvent *event)
{
    // The button is checked as well as the flag, so a release that went unseen does not leave the
    // window following the mouse.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    else
        RecordRestPosition();
}

void TForm1::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

void TForm1::btnNetClick()
{
    guarded([this] { NetKey(); });
}

void TForm1::btnURLClick()
{
    guarded([this] { NetKey(); });
}

void TForm1::lblButtonRightClick()
{
    guarded([this] { NetKey(); });
}

void TForm1::btnCenterClick()
{
    guarded([this] { OpenMailLink(); });
}

void TForm1::lblButtonCenterClick()
{
    guarded([this] { OpenMailLink(); });
}

void TForm1::btnLeftClick()
{
    guarded([this] { GoBack(); });
}

void TForm1::btnRightClick()
{
    guarded([this] { GoForward(); });
}

// Acts on the end of a load, failed loads included; the started status is passed over.
void TForm1::WebBrowser1LoadingChanged(const QWebEngineLoadingInfo &loading)
{
    // A navigation taken over by a site stops without arriving anywhere.
    if (loading.status() == QWebEngineLoadingInfo::LoadSucceededStatus
        || loading.status() == QWebEngineLoadingInfo::LoadFailedStatus)
        guarded([&] { WebBrowser1NavigateComplete2(loading.url()); });
}

void TForm1::btnEndClick()
{
    close();
}
