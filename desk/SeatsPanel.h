#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class RoomServerProcess;
struct SeatStatus;

// The room's seats for browsers on the desk: whether the room's server runs,
// how many seats are connected, the seats whose names a desktop phone of the
// room uses, starting and stopping the server, the
// seat cards to print, and the address of the teacher's pages with its card.
class SeatsPanel : public QWidget
{
    Q_OBJECT

public:
    // The server program as RoomServerProcess finds it when empty.
    explicit SeatsPanel(const QString &serverProgram = {}, QWidget *parent = nullptr);

    // The room the panel serves; an archived lesson has no server.
    void setRoom(const QString &roomRoot, bool isArchive);
    // Reads the server's status again and shows it.
    void refresh();

    // The cards of the seats the server serves, at the address it serves
    // them, as a PDF at path; AppError when no server has said its address.
    void printCards(const QString &path) const;
    // The teacher's card (teacherCardPdf) at the address the server serves,
    // as a PDF at path; AppError as printCards.
    void printTeacherCard(const QString &path) const;
    void startServer();
    void stopServer();
    RoomServerProcess *server() const { return m_server; }

private:
    void askPrintCards();
    void askPrintTeacherCard();
    // Asks where to save a PDF named fileName and saves it with print.
    void askSave(const QString &title, const QString &fileName, const QString &saved,
                 void (SeatsPanel::*print)(const QString &) const);
    void showButtons();
    QString stateFolder() const;
    // The status of a server that said where the seats are; AppError
    // starting with failure when none did (the next step naming the card to
    // print), or at an address no device reaches.
    SeatStatus servedStatus(const QString &failure, const QString &card) const;

    QString m_roomRoot;
    bool m_isArchive = false;
    RoomServerProcess *m_server;
    QLabel *m_serverState;
    QLabel *m_connectedSeats;
    // The seats not opened because a desktop phone of the room goes by their names.
    QLabel *m_nameClashes;
    // Where the teacher's browser opens the teacher's pages.
    QLabel *m_teacherAddress;
    QPushButton *m_startButton;
    QPushButton *m_stopButton;
    QPushButton *m_printButton;
    QPushButton *m_printTeacherButton;
};
