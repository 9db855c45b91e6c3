#pragma once

#include <QWidget>

class MailList;
class QLabel;
class QPlainTextEdit;

// The view of one mail box on the mail panel: the list of its mails, newest
// first, and the mail of the selected row with its party and time.
class MailBoxView : public QWidget
{
    Q_OBJECT

public:
    explicit MailBoxView(QWidget *parent = nullptr);

    MailList *list() const { return m_list; }
    QLabel *partyCaption() const { return m_partyCaption; }
    QLabel *dateCaption() const { return m_dateCaption; }
    QPlainTextEdit *body() const { return m_body; }
    // A box without mail says so in its list.
    void showEmptyNote(bool empty);

private:
    MailList *m_list;
    QLabel *m_partyCaption;
    QLabel *m_dateCaption;
    QPlainTextEdit *m_body;
    QLabel *m_emptyNote;
};
