/*
 * Gives tests typed access to the widgets, timers and parts of a running phone window by searching
 * its child objects. Named controls are looked up by type and object name, the composed parts by
 * type alone, and a failed lookup there ends the test at once. PhoneUi collects the fixed controls
 * once, while its methods search again on each call because their answer depends on the view
 * shown. The pointers and references belong to the phone and must not be used after it is gone.
 */
#pragma once

#include "phone/PhoneSession.h"
#include "shell/MailPanel.h"
#include "shell/PhonePage.h"
#include "skins/SoftKey.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QWebEngineView>

// A control of the phone by its object name; the test ends when there is none.
template <typename Control = QWidget>
Control *control(const QObject &phone, const char *name)
{
    // Searches children at any depth. Name and type must both fit, so a control that changed its
    // class is reported as missing too.
    auto *found = phone.findChild<Control *>(QString::fromLatin1(name));
    if (!found)
        qFatal("the phone has no %s", name);
    return found;
}

// A part of the phone that the window composes, found as its child.
template <typename Part>
Part &partOf(const QObject &phone)
{
    // No name is given, so the first child of this type is taken; the result is clear only while
    // the phone has one such part.
    auto *found = phone.findChild<Part *>();
    // There is no object name to report, so the message gives the class name from the meta-object,
    // which needs Part to be a QObject class with Q_OBJECT.
    if (!found)
        qFatal("the phone has no %s", Part::staticMetaObject.className());
    return *found;
}

inline PhoneSession &sessionOf(const QObject &phone) { return partOf<PhoneSession>(phone); }
inline PhonePage &pageOf(const QObject &phone) { return partOf<PhonePage>(phone); }
inline MailPanel &mailPanelOf(const QObject &phone) { return partOf<MailPanel>(phone); }

// Every control of the phone that a pupil uses, found by its object name.
struct PhoneUi
{
    // The phone must be fully built by now: a control created later would end the test here.
    // Members are initialised in the order of their declaration, so keep both lists in the same
    // order.
    explicit PhoneUi(const QObject &phone)
        : upKey(control<QPushButton>(phone, "upKey"))
        , displayKey(control<QPushButton>(phone, "displayKey"))
        , downKey(control<QPushButton>(phone, "downKey"))
        , browser(control<QWebEngineView>(phone, "browser"))
        , backKey(control<QPushButton>(phone, "backKey"))
        , forwardKey(control<QPushButton>(phone, "forwardKey"))
        , mailKey(control<QPushButton>(phone, "mailKey"))
        , netKey(control<QPushButton>(phone, "netKey"))
        , powerKey(control<QPushButton>(phone, "powerKey"))
        , addressPanel(control<QFrame>(phone, "addressPanel"))
        , addressEntry(control<QPlainTextEdit>(phone, "addressEntry"))
        , showPageKey(control<QPushButton>(phone, "showPageKey"))
        , mailPanel(control<QFrame>(phone, "mailPanel"))
        , title(control<QLabel>(phone, "title"))
        , recipientCaption(control<QLabel>(phone, "recipientCaption"))
        , subjectCaption(control<QLabel>(phone, "subjectCaption"))
        , leftSoftKey(control<SoftKey>(phone, "leftSoftKey"))
        , rightSoftKey(control<SoftKey>(phone, "rightSoftKey"))
        , deleteSoftKey(control<SoftKey>(phone, "deleteSoftKey"))
        , displaySoftKey(control<SoftKey>(phone, "displaySoftKey"))
        , banner(control<QLabel>(phone, "banner"))
        , recipientEntry(control<QComboBox>(phone, "recipientEntry"))
        , subjectEntry(control<QLineEdit>(phone, "subjectEntry"))
        , bodyEntry(control<QPlainTextEdit>(phone, "bodyEntry"))
        , views(control<QStackedWidget>(phone, "views"))
        , menuList(control<QListWidget>(phone, "menuList"))
        , pollTimer(control<QTimer>(phone, "pollTimer"))
        , shakeTimer(control<QTimer>(phone, "shakeTimer"))
        , bannerTimer(control<QTimer>(phone, "bannerTimer"))
    {
    }

    // The controls of the view shown: its list (none on the new mail), the
    // body box (a box's mail, else the new mail's body), the caption over it
    // and a box's party.
    QListWidget *mailList() const
    {
        // The menu is recognised by its list's parent being the current page of the stack. In a
        // box this returns that box's own list, and on the new mail null, which the caller must
        // check.
        return views->currentWidget() == menuList->parentWidget() ? menuList : shownBoxPart<QListWidget>("mailList");
    }
    QPlainTextEdit *shownBody() const
    {
        QPlainTextEdit *body = shownBoxPart<QPlainTextEdit>("mailBody");
        // Outside the two boxes this is the new mail's body, even while the menu is shown.
        return body ? body : bodyEntry;
    }
    QLabel *bodyCaption() const
    {
        QLabel *date = shownBoxPart<QLabel>("dateCaption");
        // A box has its date caption over the body. Elsewhere the new mail's caption is used,
        // searched among the views, and the test ends if it is missing.
        return date ? date : control<QLabel>(*views, "bodyCaption");
    }
    // Null unless the inbox or outbox is shown.
    QLabel *partyCaption() const { return shownBoxPart<QLabel>("partyCaption"); }

    QPushButton *upKey;
    QPushButton *displayKey;
    QPushButton *downKey;
    QWebEngineView *browser;
    QPushButton *backKey;
    QPushButton *forwardKey;
    QPushButton *mailKey;
    QPushButton *netKey;
    QPushButton *powerKey;
    QFrame *addressPanel;
    QPlainTextEdit *addressEntry;
    QPushButton *showPageKey;
    QFrame *mailPanel;
    QLabel *title;
    QLabel *recipientCaption;
    QLabel *subjectCaption;
    SoftKey *leftSoftKey;
    SoftKey *rightSoftKey;
    SoftKey *deleteSoftKey;
    SoftKey *displaySoftKey;
    QLabel *banner;
    QComboBox *recipientEntry;
    QLineEdit *subjectEntry;
    QPlainTextEdit *bodyEntry;  // the new mail's body
    // Its current page decides what the view-dependent methods above return, so call them again
    // after switching views.
    QStackedWidget *views;
    QListWidget *menuList;
    // Timers are not widgets, but they are found by object name like the rest, because the search
    // covers QObject children.
    QTimer *pollTimer;
    QTimer *shakeTimer;
    QTimer *bannerTimer;

private:
    // Finds a part of the box on screen, or gives null when another view is shown or the box has
    // no such part; unlike control(), it does not end the test.
    template <typename Control>
    Control *shownBoxPart(const char *name) const
    {
        // The search starts at the current page because inbox and outbox use the same names for
        // their parts; from the phone itself it could return the hidden box's control. The stack
        // must hold at least one page, as the pointer is used unchecked.
        QWidget *view = views->currentWidget();
        if (view->objectName() != QLatin1String("inboxView") && view->objectName() != QLatin1String("outboxView"))
            return nullptr;
        return view->findChild<Control *>(QString::fromLatin1(name));
    }
};
