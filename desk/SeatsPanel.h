#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class RoomServerProcess;
struct SeatStatus;

// The room's seats for browsers on the desk: whether the room's server runs,
// how many seats are connected, the seats whose names a desktop phone of the
// room uses, starting and stopping the server, and the
// seat cards to print.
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
    void startServer();
    void stopServer();
    RoomServerProcess *server() const { return m_server; }

private:
    void askPrintCards();
    void showButtons();
    QString stateFolder() const;
    // The status of a server that said where the seats are; AppError when
    // none did, or at an address no device reaches.
    SeatStatus servedStatus() const;

    QString m_roomRoot;
    bool m_isArchive = false;
    RoomServerProcess *m_server;
    QLabel *m_serverState;
    QLabel *m_connectedSeats;
    // The seats not opened because a desktop phone of the room goes by their names.
    QLabel *m_nameClashes;
    QPushButton *m_startButton;
    QPushButton *m_stopButton;
    QPushButton *m_printButton;
};
