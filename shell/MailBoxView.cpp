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
{
    m_list->setObjectName(u"mailList"_s);
    m_list->setGeometry(8, 6, 265, 92);
    m_list->setStyleSheet(u"* { font: bold 19px \"Tahoma\"; }\n QAbstractItemView::item { height: 23px; }"_s);
    m_partyCaption->setObjectName(u"partyCaption"_s);
    m_partyCaption->setGeometry(16, 104, 265, 30);
    m_partyCaption->setStyleSheet(TextStyle);
    m_dateCaption->setObjectName(u"dateCaption"_s);
    m_dateCaption->setGeometry(16, 139, 265, 30);
    m_dateCaption->setStyleSheet(TextStyle);
    m_body->setObjectName(u"mailBody"_s);
    m_body->setGeometry(8, 169, 265, 169);
    m_body->setStyleSheet(TextStyle);
    m_body->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabOrder(m_list, m_body);
}
