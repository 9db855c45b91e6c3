// The views of the mail panel.

#include "shell/keitai.h"

#include "shell/SoftKey.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

void TForm1::ShowMailMenu()
{
    pnlMail->move(pnlURL->pos());
    pnlMail->show();
    lblMailTitle->setText(QStringLiteral("メール ") + ComputerName);
    ListBox1->clear();
    ListBox1->addItems({QStringLiteral("メール受信 Box"), QStringLiteral("メール送信 Box"),
                        QStringLiteral("新規メール作成")});
    ListBox1->show();
    for (QWidget *control : std::initializer_list<QWidget *>{
             lblMailSend, lblNewAddress, lblNewSubject, lblNewBody, lblMailAddress,
             ComboBoxMail, txtNewSubject, txtNewBody,
             lblButtonLeft, lblButtonUp, lblButtonCenter})
        control->hide();
}
