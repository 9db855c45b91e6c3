/*
 * Runs the new-lesson dialog and keeps its list of archived lessons in step with the folder field.
 * Each table cell carries its lesson's folder as user data, from which chosenLesson() answers. The
 * open button and a double click both end in openChosenLesson(), which closes the dialog with a
 * result of its own, distinct from accepting and rejecting.
 */
#include "desk/NewLessonDialog.h"

#include "ui_NewLessonDialog.h"

#include "room/LessonArchive.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidgetItem>

using namespace Qt::StringLiterals;

NewLessonDialog::NewLessonDialog(const QString &archiveFolder, QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::NewLessonDialog)
{
    // Creates the widgets, so everything below depends on it having run.
    m_ui->setupUi(this);
    m_ui->archiveFolder->setText(archiveFolder);
    m_ui->buttons->button(QDialogButtonBox::Ok)->setText(u"保存して新しい授業を始める"_s);
    m_ui->buttons->button(QDialogButtonBox::Cancel)->setText(u"やめる"_s);
    m_ui->archivedLessons->setColumnCount(4);
    m_ui->archivedLessons->setHorizontalHeaderLabels({u"終了日時"_s, u"PC"_s, u"記録"_s, u"読み込めないもの"_s});
    m_ui->archivedLessons->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_ui->archivedLessons->horizontalHeader()->setStretchLastSection(true);
    m_ui->archivedLessons->verticalHeader()->hide();
    connect(m_ui->chooseArchiveFolder, &QPushButton::clicked, this, &NewLessonDialog::chooseArchiveFolder);
    // Fires on Enter or when the field loses focus, so the folder is not searched again at each
    // letter typed.
    connect(m_ui->archiveFolder, &QLineEdit::editingFinished, this, &NewLessonDialog::listArchivedLessons);
    connect(m_ui->openArchivedLesson, &QPushButton::clicked, this, &NewLessonDialog::openChosenLesson);
    connect(m_ui->archivedLessons, &QTableWidget::cellDoubleClicked, this, &NewLessonDialog::openChosenLesson);
    connect(m_ui->archivedLessons, &QTableWidget::itemSelectionChanged, this,
            [this] { m_ui->openArchivedLesson->setEnabled(!chosenLesson().isEmpty()); });
    listArchivedLessons();
}

NewLessonDialog::~NewLessonDialog()
{
    // The Ui object is no QObject and has no parent to delete it; the widgets it points to belong
    // to the dialog.
    delete m_ui;
}

QString NewLessonDialog::archiveFolder() const
{
    return m_ui->archiveFolder->text();
}

QString NewLessonDialog::chosenLesson() const
{
    const QList<QTableWidgetItem *> chosen = m_ui->archivedLessons->selectedItems();
    // Whichever cell of a row is selected will do, as they all hold the same folder.
    return chosen.isEmpty() ? QString() : chosen.first()->data(Qt::UserRole).toString();
}

void NewLessonDialog::chooseArchiveFolder()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, u"保存先のフォルダー"_s, archiveFolder());
    if (chosen.isEmpty())
        return;
    m_ui->archiveFolder->setText(chosen);
    // Setting the text from code does not emit editingFinished, so the list is refreshed by hand.
    listArchivedLessons();
}

void NewLessonDialog::listArchivedLessons()
{
    const QList<LessonArchive::ArchivedLesson> lessons = LessonArchive::archivedLessons(archiveFolder());
    QTableWidget *table = m_ui->archivedLessons;
    table->clearContents();
    table->setRowCount(int(lessons.size()));
    for (int row = 0; row < table->rowCount(); ++row) {
        const LessonArchive::ArchivedLesson &lesson = lessons.at(row);
        // Without a valid end time the folder's name stands in for it. The cell shows only the
        // first line of a problem; the tooltip below has the whole text.
        const QStringList texts{
            lesson.endedAt.isValid() ? lesson.endedAt.toString(u"yyyy/MM/dd H:mm:ss"_s) : QFileInfo(lesson.folder).fileName(),
            u"%1 台"_s.arg(lesson.pcCount), u"%1 行"_s.arg(lesson.logRecords), lesson.problem.section(u'\n', 0, 0)};
        for (int column = 0; column < texts.size(); ++column) {
            auto *item = new QTableWidgetItem(texts.at(column));
            item->setData(Qt::UserRole, lesson.folder);
            item->setToolTip(lesson.problem.isEmpty() ? lesson.folder : lesson.problem);
            // Columns 1 and 2 hold counts, which line up on the right.
            if (column == 1 || column == 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(row, column, item);
        }
    }
    // The old selection went with the old rows, so the button is set here and not left to the
    // selection signal.
    m_ui->openArchivedLesson->setEnabled(!chosenLesson().isEmpty());
}

void NewLessonDialog::openChosenLesson()
{
    // The button is disabled without a choice, but a double click comes here regardless.
    if (!chosenLesson().isEmpty())
        done(OpenArchivedLesson);
}
