// The views of the mail panel, the mail list, and the Mail and delete keys.

#include "shell/keitai.h"

#include "mail/MailLink.h"
#include "platform/ErrorBox.h"
#include "shell/SoftKey.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

void setAllVisible(std::initializer_list<QWidget *> controls, bool visible)
{
    for (QWidget *control : controls)
        control->setVisible(visible);
}

}

// The common start of the four views. It puts the panel where pnlURL stands and hides the sending
// banner, so a caller that wants the banner over the new view shows it again afterwards.
void TForm1::ShowMailPanel(const QString &title)
{
    pnlMail->move(pnlURL->pos());
    pnlMail->show();
    lblMailTitle->setText(title + ComputerName);
    lblMailSend->hide();
}

void TForm1::ShowMailMenu()
{
    ShowMailPanel(u"メール "_s);
    ListBox1->clear();
    // ListBox1Click goes by the row numbers: 0 opens the inbox, 1 the outbox, any other row the
    // new mail. Reordering the entries means changing it too.
    ListBox1->addItems({u"メール受信 Box"_s, u"メール送信 Box"_s, u"新規メール作成"_s});
    ListBox1->show();
    setAllVisible({lblNewAddress, lblNewSubject, lblNewBody, lblMailAddress, ComboBoxMail, txtNewSubject,
                txtNewBody, lblButtonLeft, lblButtonUp, lblButtonCenter},
               false);
}

// Sets captions and keys but neither Mode nor the rows; the caller sets Mode and then calls
// OpenBox.
void TForm1::ShowInbox()
{
    ShowMailPanel(u"受信 "_s);
    setAllVisible({lblNewAddress, lblNewSubject, ComboBoxMail, txtNewSubject, lblButtonCenter}, false);
    setAllVisible({lblNewBody, lblMailAddress, txtNewBody}, true);
    lblNewBody->setText(u"日時"_s);
    lblMailAddress->setText(u"差出人"_s);
    const bool hasMail = Inbox.count() > 0;
    lblButtonLeft->setText(u"返信"_s);
    lblButtonLeft->setVisible(hasMail);
    lblButtonUp->setText(u"削除"_s);
    lblButtonUp->setVisible(hasMail);
    if (hasMail)
        SizeDeleteKeyLike(lblButtonLeft);
}

void TForm1::ShowOutbox()
{
    ShowMailPanel(u"送信 "_s);
    // The delete key stays hidden until FindMailLink shows it for a selected mail; an empty outbox
    // never gets that far.
    setAllVisible({lblNewAddress, lblNewSubject, ComboBoxMail, txtNewSubject, lblButtonUp, lblButtonCenter},
               false);
    setAllVisible({lblNewBody, lblMailAddress, txtNewBody}, true);
    lblNewBody->setText(u"日時"_s);
    lblMailAddress->setText(u"宛先"_s);
    lblButtonLeft->setText(u"再編集"_s);
    lblButtonLeft->setVisible(Outbox.count() > 0);
    lblButtonUp->setText(u"削除"_s);
}

// The texts are left as they are, so a reply or a re-edited mail keeps the body that the box view
// had put into txtNewBody.
void TForm1::ShowNewMail()
{
    ShowMailPanel(u"新規メール作成 "_s);
    setAllVisible({ListBox1, lblMailAddress, lblButtonUp, lblButtonCenter}, false);
    setAllVisible({lblNewAddress, lblNewSubject, lblNewBody, ComboBoxMail, txtNewSubject, txtNewBody,
                lblButtonLeft},
               true);
    lblNewBody->setText(u"本文"_s);
    lblButtonLeft->setText(u"送信"_s);
}

void TForm1::SizeDeleteKeyLike(const SoftKey *key)
{
    // The keys' fonts live in their style sheets, which differ in nothing else.
    lblButtonUp->setStyleSheet(key->styleSheet());
    lblButtonUp->resize(lblButtonUp->width(), key->height());
}

int TForm1::SelectedRow() const
{
    const QListWidgetItem *current = ListBox1->currentItem();
    // A current row that is not selected counts as none.
    return current && current->isSelected() ? ListBox1->row(current) : -1;
}

// Ties the mode to its box; null means that no box is open.
MailBox *TForm1::BoxOfMode()
{
    if (Mode == u"RM")
        return &Inbox;
    if (Mode == u"SM")
        return &Outbox;
    return nullptr;
}

void TForm1::FillList(const MailBox &box)
{
    ListBox1->clear();
    ListBox1->addItems(box.subjectsNewestFirst());
}

void TForm1::OpenBox()
{
    // Dereferenced without a check: Mode must be "RM" or "SM" before this is called, and
    // ShowSelectedMail has the same precondition.
    FillList(*BoxOfMode());
    if (ListBox1->count() == 0) {
        txtNewBody->clear();
        return;
    }
    ListBox1->setCurrentRow(0);
    ShowSelectedMail();
}

void TForm1::ShowSelectedMail()
{
    const MailBox &box = *BoxOfMode();
    // The list is newest first, so entryOfRow turns the row into the box's own index, using the
    // number of rows shown.
    const MailEntry mail = box.at(box.entryOfRow(SelectedRow(), ListBox1->count()));
    lblMailAddress->setText((&box == &Inbox ? u"差出人 "_s : u"宛先 "_s) + mail.Party);
    lblNewBody->setText(u"日時 "_s + mail.SentAt);
    txtNewBody->setPlainText(mail.Body);
    // Last, because the search reads txtNewBody.
    FindMailLink();
}

void TForm1::ListBox1Click()
{
    const int row = SelectedRow();
    if (Mode == u"M") {
        if (row < 0)
            return;
        // SendMail returns nothing, but each send adds one mail to the outbox, so a grown count is
        // the proof: 4 before and 5 after means sent.
        const qsizetype sentBefore = Outbox.count();
        SendMail();
        const bool sent = Outbox.count() > sentBefore;
        // Before the view opens, so that mails arriving now are already counted and listed in the
        // inbox.
        ReceiveMail();
        if (row == 0) {
            ShowInbox();
            // Has to precede OpenBox, which finds its box through Mode.
            Mode = u"RM"_s;
            OpenBox();
        } else if (row == 1) {
            ShowOutbox();
            Mode = u"SM"_s;
            OpenBox();
        } else {
            txtNewSubject->clear();
            txtNewBody->clear();
            ShowNewMail();
            Mode = u"NM"_s;
        }
        // The banner of a send made by this click stays over the view it opened.
        if (sent)
            lblMailSend->show();
    } else if (BoxOfMode()) {
        ShowSelectedMail();
    }
}

void TForm1::MailKey()
{
    pnlURL->hide();
    pnlMail->show();
    HideBrowser();
    if (Mode == u"W" || Mode == u"WM") {
        Mode = u"M"_s;
        PollMail();
        ShowMailMenu();
    } else if (Mode == u"RM") {
        // Taken while the list still stands for the inbox. Only subject and sender are filled in
        // below: the body entry already holds the received text, which the reply starts with. A
        // subject "Test" becomes "Re:Test", and a further reply adds another "Re:".
        const MailEntry mail = Inbox.at(Inbox.entryOfRow(SelectedRow(), ListBox1->count()));
        ShowNewMail();
        txtNewSubject->setText(u"Re:"_s + mail.Subject);
        Mode = u"NM"_s;
        ComboBoxMail->setEditText(mail.Party);
    } else if (Mode == u"SM") {
        const MailEntry mail = Outbox.at(Outbox.entryOfRow(SelectedRow(), ListBox1->count()));
        txtNewSubject->setText(mail.Subject);
        ShowNewMail();
        Mode = u"NM"_s;
        ComboBoxMail->setEditText(mail.Party);
    } else if (Mode == u"NM") {
        const qsizetype sentBefore = Outbox.count();
        SendMail();
        // Hides the banner that SendMail has just shown, hence the second look at the outbox count
        // below.
        ShowMailMenu();
        Mode = u"M"_s;
        // The banner of a send made by this key stays over the menu.
        if (Outbox.count() > sentBefore)
            lblMailSend->show();
    }
}

// Does nothing without a selected row. In a box it removes the mail, refills the list and shows a
// neighbour; elsewhere it only searches the text for a link.
void TForm1::DeleteMail()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    MailBox *box = BoxOfMode();
    if (!box) {
        FindMailLink();
        return;
    }
    // Row and row count must both come from the list as it was before the refill.
    box->remove(box->entryOfRow(row, ListBox1->count()));
    FillList(*box);
    if (box->count() > 0) {
        // The same row now holds the next mail; past the end the last one is taken. Deleting row 4
        // of 5 leaves four rows, and min(4, 3) selects row 3.
        ListBox1->setCurrentRow(std::min(row, ListBox1->count() - 1));
        ShowSelectedMail();
        return;
    }
    lblMailAddress->setText(box == &Inbox ? u"差出人"_s : u"宛先 "_s);
    lblNewBody->setText(u"日時 "_s);
    txtNewBody->clear();
    setAllVisible({lblButtonLeft, lblButtonUp, lblButtonCenter}, false);
}

// Gives the delete key the look of the key it appears with, the display key for a link and the
// left key otherwise. LinkUrl changes only when a link is found, so it fits the shown text only
// while lblButtonCenter is visible.
void TForm1::FindMailLink()
{
    lblButtonUp->show();
    const std::optional<QString> link = MailLink::find(txtNewBody->toPlainText());
    if (!link) {
        SizeDeleteKeyLike(lblButtonLeft);
        lblButtonCenter->hide();
        return;
    }
    LinkUrl = MailLink::toLocal(*link, DataDir, QDir::separator());
    SizeDeleteKeyLike(lblButtonCenter);
    lblButtonCenter->show();
}

void TForm1::btnMailClick()
{
    guarded([this] { MailKey(); });
}

void TForm1::lblButtonLeftClick()
{
    guarded([this] { MailKey(); });
}

void TForm1::btnUpClick()
{
    guarded([this] { DeleteMail(); });
}

void TForm1::lblButtonUpClick()
{
    guarded([this] { DeleteMail(); });
}
