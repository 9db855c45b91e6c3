#pragma once

#include <QDialog>

namespace Ui {
class NewLessonDialog;
}

// Asks the teacher to confirm a new lesson and where to keep the lesson that
// ends, and lists the lessons kept there, one of which the teacher may open
// instead.
class NewLessonDialog : public QDialog
{
    Q_OBJECT

public:
    // The result when the teacher chose an archived lesson to open.
    static constexpr int OpenArchivedLesson = QDialog::Accepted + 1;

    NewLessonDialog(const QString &archiveFolder, QWidget *parent = nullptr);
    ~NewLessonDialog() override;

    QString archiveFolder() const;
    // The folder of the archived lesson chosen in the list; empty for none.
    QString chosenLesson() const;

private:
    void chooseArchiveFolder();
    void listArchivedLessons();
    void openChosenLesson();

    Ui::NewLessonDialog *m_ui;
};
