/*
 * Starts and stops the room's server, shows what it reports, and saves the seat cards and the
 * teacher's card as PDFs. The process object tells only whether a server started from this desk
 * runs; the address and the connected seats come from a status read from the state folder, so they
 * can be shown for a server started elsewhere too. setRoom picks the room all of this works on.
 * Failures are thrown as errors, which the button handlers pass through guarded, while refresh
 * catches its own and shows them in the panel.
 */
#include "desk/SeatsPanel.h"

#include "desk/RoomServerProcess.h"
#include "desktop/ErrorBox.h"
#include "platform/AppError.h"
#include "platform/TextFile.h"
#include "room/TeacherFailure.h"
#include "seats/SeatCards.h"
#include "seats/SeatStatus.h"
#include "seats/SeatTokens.h"
#include "seats/ServerStateFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// What a failure of the cards says first: replace() leaves the file as it was.
const QString NoCards = u"席カードを作れませんでした（ファイルは何も変わっていません）"_s;
// Put into the advice servedStatus gives, to name what to print once the server runs; the longer
// texts open the error itself.
const QString Cards = u"席カード"_s;
const QString TeacherCard = u"先生用カード"_s;
const QString NoTeacherCard = u"先生用カードを作れませんでした（ファイルは何も変わっていません）"_s;

}

SeatsPanel::SeatsPanel(const QString &serverProgram, QWidget *parent)
    : QWidget(parent)
    , m_server(new RoomServerProcess(serverProgram, this))
    , m_serverState(new QLabel(this))
    , m_connectedSeats(new QLabel(this))
    , m_nameClashes(new QLabel(this))
    , m_teacherAddress(new QLabel(this))
    , m_startButton(new QPushButton(u"サーバーを起動"_s, this))
    , m_stopButton(new QPushButton(u"サーバーを停止"_s, this))
    , m_printButton(new QPushButton(u"席カードを印刷…"_s, this))
    , m_printTeacherButton(new QPushButton(u"先生用カードを印刷…"_s, this))
{
    m_serverState->setObjectName(u"serverState"_s);
    m_connectedSeats->setObjectName(u"connectedSeats"_s);
    m_nameClashes->setObjectName(u"seatNameClashes"_s);
    m_nameClashes->setWordWrap(true);
    // Plain text, so that a name that looks like markup is shown as it is written.
    m_nameClashes->setTextFormat(Qt::PlainText);
    m_startButton->setObjectName(u"startServerButton"_s);
    m_stopButton->setObjectName(u"stopServerButton"_s);
    m_printButton->setObjectName(u"printCardsButton"_s);
    m_printTeacherButton->setObjectName(u"printTeacherCardButton"_s);
    m_teacherAddress->setObjectName(u"teacherAddress"_s);
    m_teacherAddress->setWordWrap(true);
    m_teacherAddress->setTextFormat(Qt::PlainText);
    m_teacherAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_serverState->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The count is what the teacher looks for across the room.
    QFont large = m_connectedSeats->font();
    large.setBold(true);
    // pointSizeF is -1 for a font sized in pixels, and scaling that would not give a valid size. A
    // font of 10 points becomes 16.
    if (large.pointSizeF() > 0)
        large.setPointSizeF(large.pointSizeF() * 1.6);
    m_connectedSeats->setFont(large);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_startButton);
    buttons->addWidget(m_stopButton);
    buttons->addWidget(m_printButton);
    buttons->addWidget(m_printTeacherButton);
    buttons->addStretch();
    auto *about = new QLabel(u"Chromebook・iPad・Windows のパソコンなどのブラウザーで、この教室の携帯電話を使えます。"
                             "サーバーを起動し、席カードを印刷して配ってください。児童生徒は席カードの QR コードをカメラで読み取るか、"
                             "アドレスをブラウザーに入力して、自分の席を開きます。"_s,
                             this);
    about->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addWidget(m_serverState);
    layout->addWidget(m_connectedSeats);
    layout->addWidget(m_nameClashes);
    layout->addWidget(m_teacherAddress);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(m_startButton, &QPushButton::clicked, this, [this] { guarded([this] { startServer(); }); });
    connect(m_stopButton, &QPushButton::clicked, this, [this] { guarded([this] { stopServer(); }); });
    connect(m_printButton, &QPushButton::clicked, this, [this] { guarded([this] { askPrintCards(); }); });
    connect(m_printTeacherButton, &QPushButton::clicked, this, [this] { guarded([this] { askPrintTeacherCard(); }); });
    // startServer and stopServer update just the buttons; the labels follow through these signals.
    connect(m_server, &RoomServerProcess::started, this, &SeatsPanel::refresh);
    connect(m_server, &RoomServerProcess::stopped, this, &SeatsPanel::refresh);
    // A failure told by a signal has no caller waiting to catch it, so it is shown from here.
    connect(m_server, &RoomServerProcess::failed, this, [](const QString &text) { ErrorBox::show(text); });
    // No room is set yet, so this leaves the labels empty and starting and printing disabled.
    refresh();
}

void SeatsPanel::setRoom(const QString &roomRoot, bool isArchive)
{
    // The server serves the room it was started on: it ends with it.
    if (roomRoot != m_roomRoot)
        m_server->stop();
    // Changed only after the former room's server was told to stop. The same root given again
    // leaves a running server alone and just refreshes the panel.
    m_roomRoot = roomRoot;
    m_isArchive = isArchive;
    refresh();
}

QString SeatsPanel::stateFolder() const
{
    // Where the room's server keeps its tokens and status, also when it was
    // given another folder than the room's own.
    return ServerStateFolder::of(m_roomRoot);
}

// Ends in one of four states: no room or an archive, no status, a status shown in full, or one
// that could not be read. Each of them sets or clears all four labels, so nothing of a former room
// or status stays on show; a new label needs the same care in each branch.
void SeatsPanel::refresh()
{
    // Comes before the early returns, so the buttons are right whichever state the labels end in.
    showButtons();
    if (m_roomRoot.isEmpty() || m_isArchive) {
        m_serverState->setText(m_isArchive ? u"保存した授業には、ブラウザーの席はありません。"_s : QString());
        m_connectedSeats->clear();
        m_nameClashes->clear();
        m_teacherAddress->clear();
        return;
    }
    const QString running = m_server->isRunning() ? u"教室のサーバー: この先生用画面から起動して動いています。"_s
                                                  : u"教室のサーバー: この先生用画面からは起動していません。"_s;
    try {
        // An empty result means there is no status, which is not an error; an unreadable one
        // throws and goes to the handler below.
        const std::optional<SeatStatus> status = readSeatStatus(stateFolder());
        if (!status) {
            m_serverState->setText(running);
            m_connectedSeats->setText(u"接続中の席: なし"_s);
            m_nameClashes->clear();
            m_teacherAddress->clear();
            return;
        }
        m_serverState->setText(running + u"\nアドレス: "_s + status->url);
        // With 12 of 30 seats connected this reads "接続中の席: 12 / 30（9:05:03 の時点）". The time is when
        // the status was updated, turned into local time, not when the panel read it.
        m_connectedSeats->setText(u"接続中の席: %1 / %2（%3 の時点）"_s.arg(status->connectedCount())
                                      .arg(status->seats.size())
                                      .arg(status->updated.toLocalTime().toString(u"H:mm:ss"_s)));
        m_nameClashes->setText(seatNameClashesText(*status));
        // The secret the server read at its start, made with it.
        m_teacherAddress->setText(u"先生用画面のアドレス（児童生徒には見せないでください）: "_s
                                  + teacherAddress(status->url, SeatTokens::teacherSecretOf(stateFolder())));
    } catch (const AppError &error) {
        // Also reached when the secret cannot be read, after the labels above were already filled;
        // clearing them keeps half a status off the screen.
        m_serverState->setText(running + u"\n"_s + withFullStop(error.text()));
        m_connectedSeats->clear();
        m_nameClashes->clear();
        m_teacherAddress->clear();
    }
}

void SeatsPanel::showButtons()
{
    // Starting and printing need an open room that is no archive. Stopping depends on the process
    // alone, and printing does not ask for a server started here, since servedStatus checks the
    // status itself.
    const bool room = !m_roomRoot.isEmpty() && !m_isArchive;
    m_startButton->setEnabled(room && !m_server->isRunning());
    m_stopButton->setEnabled(m_server->isRunning());
    m_printButton->setEnabled(room);
    m_printTeacherButton->setEnabled(room);
}

void SeatsPanel::startServer()
{
    // Repeats the button's condition, because this method is public and can be called without the
    // button.
    if (m_roomRoot.isEmpty() || m_isArchive)
        throw teacherFailure(u"教室のサーバーを起動できませんでした"_s,
                             u"教室が開かれていないか、保存した授業（読み取り専用）を開いています"_s,
                             u"「ファイル」→「教室を開く…」で教室を開いてから、起動してください"_s);
    m_server->start(m_roomRoot);
    showButtons();
}

void SeatsPanel::stopServer()
{
    m_server->stop();
    showButtons();
}

SeatStatus SeatsPanel::servedStatus(const QString &failure, const QString &card) const
{
    // Filled by the lambda through its reference. It stays empty when there is no status, which
    // the next check turns into an error together with an empty address.
    std::optional<SeatStatus> status;
    failingAs(failure, u"教室のサーバーを停止して、もう一度起動してから印刷してください"_s,
              [&] { status = readSeatStatus(stateFolder()); });
    if (!status || status->url.isEmpty())
        throw teacherFailure(failure, u"教室のサーバーのアドレスが分かりません"_s,
                             u"「サーバーを起動」を押してから、"_s + card + u"を印刷してください"_s);
    // The address's refusal says itself what to give instead.
    failingAs(failure, QString(), [&] { checkSeatCardsBase(status->url); });
    // The check above has thrown for an empty status, so there is a value to return.
    return *status;
}

void SeatsPanel::printCards(const QString &path) const
{
    // Read again here, not handed over from askPrintCards: the server may have stopped or changed
    // its address while the teacher was choosing a file.
    const SeatStatus status = servedStatus(NoCards, Cards);
    failingAs(NoCards, u"ファイルとフォルダーを確かめてから、もう一度印刷してください"_s, [&] {
        // Seat names and address come from one status, and the tokens from the folder it was read
        // from, so the parts of a card belong together.
        const SeatTokens tokens = SeatTokens::openOrCreate(stateFolder(), cardSeatNames(status));
        // The PDF is complete before replace() is called, so a failure while making it does not
        // touch a file already at path.
        TextFile::replace(path, seatCardsPdf(tokens.seats(), status.url));
    });
}

void SeatsPanel::printTeacherCard(const QString &path) const
{
    const SeatStatus status = servedStatus(NoTeacherCard, TeacherCard);
    failingAs(NoTeacherCard, u"ファイルとフォルダーを確かめてから、もう一度印刷してください"_s, [&] {
        // Uses the same address and secret as the teacher's address line in refresh, so the
        // printed card and the panel agree for the same status.
        TextFile::replace(path, teacherCardPdf(status.url, SeatTokens::teacherSecretOf(stateFolder())));
    });
}

// The part both cards share: print is a pointer to the method that writes the file and is called
// with the chosen path. Cancelling the file dialog gives an empty path and ends without a message.
// When print throws, the closing message is skipped, so saving is reported only after it worked.
void SeatsPanel::askSave(const QString &title, const QString &fileName, const QString &saved,
                         void (SeatsPanel::*print)(const QString &) const)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Proposes the documents folder, or the home folder when that one does not exist.
    const QString path = QFileDialog::getSaveFileName(
        this, title, QDir(QDir(documents).exists() ? documents : QDir::homePath()).filePath(fileName), u"PDF (*.pdf)"_s);
    if (path.isEmpty())
        return;
    (this->*print)(path);
    QMessageBox::information(this, QGuiApplication::applicationDisplayName(),
                             saved + u":\n"_s + QDir::toNativeSeparators(path));
}

void SeatsPanel::askPrintCards()
{
    // Before the teacher picks a file: cards without a server are of no use.
    servedStatus(NoCards, Cards);
    // The status checked above is dropped, since printCards reads its own.
    askSave(u"席カードを印刷"_s, u"席カード.pdf"_s, u"席カードを保存しました。印刷して、児童生徒に配ってください"_s,
            &SeatsPanel::printCards);
}

void SeatsPanel::askPrintTeacherCard()
{
    // Checked before the file dialog, as for the seat cards, and once more in printTeacherCard
    // after a file was chosen.
    servedStatus(NoTeacherCard, TeacherCard);
    askSave(u"先生用カードを印刷"_s, u"先生用カード.pdf"_s,
            u"先生用カードを保存しました。印刷して、児童生徒には渡さないでください"_s, &SeatsPanel::printTeacherCard);
}
