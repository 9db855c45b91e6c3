#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QListWidget;
class QRadioButton;

// Asks the teacher which scenario goes to whom, and when: to the whole class
// or to the PCs checked, now or when the teacher presses the send key.
class SendScenarioDialog : public QDialog
{
    Q_OBJECT

public:
    SendScenarioDialog(const QStringList &scenarios, const QStringList &computerNames, const QString &sendKey,
                       QWidget *parent = nullptr);

    QString scenario() const;
    // The PCs checked; empty for the whole class.
    QStringList computerNames() const;
    bool sendsAtKey() const;

    void accept() override;

private:
    QComboBox *m_scenario;
    QRadioButton *m_wholeClass;
    QListWidget *m_pcs;
    QRadioButton *m_atKey;
};
