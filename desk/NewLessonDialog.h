#pragma once

#include <QDialog>

namespace Ui {
class NewLessonDialog;
}

// Asks the teacher to confirm a new lesson and where to keep the lesson that ends.
class NewLessonDialog : public QDialog
{
    Q_OBJECT

public:
    NewLessonDialog(const QString &archiveFolder, QWidget *parent = nullptr);
    ~NewLessonDialog() override;

    QString archiveFolder() const;

private:
    void chooseArchiveFolder();

    Ui::NewLessonDialog *m_ui;
};
