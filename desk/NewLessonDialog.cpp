#include "desk/NewLessonDialog.h"

#include "ui_NewLessonDialog.h"

#include <QFileDialog>
#include <QPushButton>

using namespace Qt::StringLiterals;

NewLessonDialog::NewLessonDialog(const QString &archiveFolder, QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::NewLessonDialog)
{
    m_ui->setupUi(this);
    m_ui->archiveFolder->setText(archiveFolder);
    m_ui->buttons->button(QDialogButtonBox::Ok)->setText(u"保存して新しい授業を始める"_s);
    m_ui->buttons->button(QDialogButtonBox::Cancel)->setText(u"やめる"_s);
    connect(m_ui->chooseArchiveFolder, &QPushButton::clicked, this, &NewLessonDialog::chooseArchiveFolder);
}

NewLessonDialog::~NewLessonDialog()
{
    delete m_ui;
}

QString NewLessonDialog::archiveFolder() const
{
    return m_ui->archiveFolder->text();
}

void NewLessonDialog::chooseArchiveFolder()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, u"保存先のフォルダー"_s, archiveFolder());
    if (!chosen.isEmpty())
        m_ui->archiveFolder->setText(chosen);
}
