#pragma once

#include <functional>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWebEngineView;
class QWidget;

// The controls of a phone's body. Both skins have every one of them; only
// positions, sizes and a few fonts differ. The mail panel is the same in both
// and is a widget of its own.
struct PhoneControls
{
    QLabel *bodyPicture = nullptr;
    QLabel *statusStrip = nullptr;
    QPushButton *upKey = nullptr;
    QPushButton *displayKey = nullptr;
    QWebEngineView *browser = nullptr;
    QPushButton *backKey = nullptr;
    QPushButton *forwardKey = nullptr;
    QPushButton *mailKey = nullptr;
    QPushButton *netKey = nullptr;
    QPushButton *powerKey = nullptr;
    QFrame *addressPanel = nullptr;
    QPlainTextEdit *addressEntry = nullptr;
    QPushButton *showPageKey = nullptr;
};

// A skin: builds its design on the given window and hands back its controls.
struct PhoneDesign
{
    std::function<PhoneControls(QWidget *window)> setUp;
};

PhoneDesign yellowDesign();
PhoneDesign whiteDesign();
