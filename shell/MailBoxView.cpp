/*
 * Builds the widgets of one mail box at fixed places, without a layout, and switches the note that
 * lies over an empty list. The view holds no mail itself: its owner fills the list, captions and
 * body through the accessors.
 */
#include "shell/MailBoxView.h"

#include "shell/MailList.h"

#include <QLabel>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

// The font of every text on the mail panel.
const QString TextStyle = u"font: 19px \"Tahoma\";"_s;

}

MailBoxView::MailBoxView(QWidget *parent)
    : QWidget(parent)
    , m_list(new MailList(this))
    , m_partyCaption(new QLabel(this))
    , m_dateCaption(new QLabel(this))
    , m_body(new QPlainTextEdit(this))
    , m_emptyNote(new QLabel(u"メールはありません"_s, m_list->viewport()))
{
    m_list->setObjectName(u"mailList"_s);
    m_list->setGeometry(8, 6, 265, 92);
    m_list->setStyleSheet(u"* { font: bold 19px \"Tahoma\"; }\n QAbstractItemView::item { height: 23px; }"_s);
    m_partyCaption->setObjectName(u"partyCaption"_s);
    m_partyCaption->setGeometry(16, 104, 265, 30);
    m_partyCaption->setStyleSheet(TextStyle);
    m_dateCaption->setObjectName(u"dateCaption"_s);
    // The places are worked out by hand: this caption ends at 139 + 30 = 169, just where the body
    // begins, so a taller caption means moving the body too.
    m_dateCaption->setGeometry(16, 139, 265, 30);
    m_dateCaption->setStyleSheet(TextStyle);
    m_body->setObjectName(u"mailBody"_s);
    m_body->setGeometry(8, 169, 265, 169);
    m_body->setStyleSheet(TextStyle);
    m_body->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabOrder(m_list, m_body);
    // Over the list's empty ground, where the rows would be; clicks pass.
    m_emptyNote->setObjectName(u"emptyNote"_s);
    m_emptyNote->setGeometry(m_list->viewport()->rect());
    m_emptyNote->setAlignment(Qt::AlignCenter);
    m_emptyNote->setStyleSheet(u"font: 19px \"Tahoma\"; color: #606060;"_s);
    m_emptyNote->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MailBoxView::showEmptyNote(bool empty)
{
    // The note is in no layout and does not follow the viewport, whose size may have changed since
    // the constructor measured it.
    m_emptyNote->resize(m_list->viewport()->size());
    m_emptyNote->setVisible(empty);
}
