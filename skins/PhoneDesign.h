#pragma once

#include <QString>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWebEngineView;
class QWidget;
class SoftKey;

// The controls of the phone window, by their design names. Both skins have
// every one of them; only positions, sizes and a few fonts differ.
struct PhoneControls
{
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QPushButton *btnUp = nullptr;
    QPushButton *btnCenter = nullptr;
    QPushButton *btnDown = nullptr;
    QWebEngineView *WebBrowser1 = nullptr;
    QPushButton *btnLeft = nullptr;
    QPushButton *btnRight = nullptr;
    QPushButton *btnMail = nullptr;
    QPushButton *btnNet = nullptr;
    QPushButton *btnEnd = nullptr;
    QFrame *pnlMail = nullptr;
    QLabel *lblMailTitle = nullptr;
    QLabel *lblNewAddress = nullptr;
    QLabel *lblNewSubject = nullptr;
    QLabel *lblNewBody = nullptr;
    SoftKey *lblButtonLeft = nullptr;
    SoftKey *lblButtonRight = nullptr;
    SoftKey *lblButtonUp = nullptr;
    SoftKey *lblButtonCenter = nullptr;
    QLabel *lblMailSend = nullptr;
    QLabel *lblMailAddress = nullptr;
    QComboBox *ComboBoxMail = nullptr;
    QLineEdit *txtNewSubject = nullptr;
    QPlainTextEdit *txtNewBody = nullptr;
    QListWidget *ListBox1 = nullptr;
    QFrame *pnlURL = nullptr;
    QLabel *lblURL = nullptr;
    QLabel *lblURL2 = nullptr;
    QPlainTextEdit *txtURL = nullptr;
    QPushButton *btnURL = nullptr;
};

// A skin: builds its design on the given window and hands back its controls.
struct PhoneDesign
{
    std::function<PhoneControls(QWidget *window)> setUp;
};

PhoneDesign yellowDesign();
PhoneDesign whiteDesign();
