/*
 * Asks for a scenario, the PCs that get it and the moment to send it; it sends nothing itself, and
 * the caller reads the answers from the widgets through the getters. The whole class is reported
 * as an empty list of names. For that reason accept() refuses a choice of single PCs with none
 * checked, which would otherwise read as everyone.
 */
#include "desk/SendScenarioDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SendScenarioDialog::SendScenarioDialog(const QStringList &scenarios, const QStringList &computerNames,
                                       const QString &sendKey, QWidget *parent)
    : QDialog(parent)
    , m_scenario(new QComboBox(this))
    , m_wholeClass(new QRadioButton(u"クラス全員"_s, this))
    , m_pcs(new QListWidget(this))
    , m_atKey(new QRadioButton(u"%1 キーを押したときに送る"_s.arg(sendKey), this))
{
    setWindowTitle(u"シナリオを送る"_s);
    m_scenario->setObjectName(u"scenarioChoice"_s);
    m_scenario->addItems(scenarios);
    m_wholeClass->setObjectName(u"wholeClass"_s);
    auto *chosen = new QRadioButton(u"選んだ PC だけ"_s, this);
    chosen->setObjectName(u"chosenPcs"_s);
    m_pcs->setObjectName(u"pcChoice"_s);
    for (const QString &name : computerNames) {
        // Given the list as its parent, the item is added to it and owned by it.
        auto *item = new QListWidgetItem(name, m_pcs);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The flag alone draws no check box; the item also needs a check state.
        item->setCheckState(Qt::Unchecked);
    }
    // toggled is not emitted for the state a button starts in, so the list is disabled by hand.
    // Disabling keeps the check marks, and they are still there when the teacher switches back.
    m_pcs->setEnabled(false);
    connect(chosen, &QRadioButton::toggled, m_pcs, &QWidget::setEnabled);
    auto *now = new QRadioButton(u"今すぐ送る"_s, this);
    now->setObjectName(u"sendNow"_s);
    m_atKey->setObjectName(u"sendAtKey"_s);

    auto *whom = new QGroupBox(u"送る相手"_s, this);
    auto *whomLayout = new QVBoxLayout(whom);
    // Adding a button to the box's layout also makes the box its parent in place of the dialog,
    // which turns the four buttons into two separate pairs.
    whomLayout->addWidget(m_wholeClass);
    whomLayout->addWidget(chosen);
    whomLayout->addWidget(m_pcs);
    auto *when = new QGroupBox(u"送るとき"_s, this);
    auto *whenLayout = new QVBoxLayout(when);
    whenLayout->addWidget(now);
    whenLayout->addWidget(m_atKey);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(u"送る"_s);
    // With no scenario there is nothing to send, and scenario() would return an empty text.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!scenarios.isEmpty());
    buttons->button(QDialogButtonBox::Cancel)->setText(u"キャンセル"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->addRow(u"シナリオ:"_s, m_scenario);
    layout->addLayout(form);
    if (scenarios.isEmpty())
        layout->addWidget(new QLabel(u"この教室にはシナリオがありません（教室のフォルダーの scenarios に置きます）。"_s, this));
    layout->addWidget(whom, 1);
    layout->addWidget(when);
    layout->addWidget(buttons);
    // Checked once each pair has its own box: radio buttons exclude their siblings.
    m_wholeClass->setChecked(true);
    // If all four buttons were still siblings, this would uncheck m_wholeClass again.
    now->setChecked(true);
}

QString SendScenarioDialog::scenario() const
{
    return m_scenario->currentText();
}

QStringList SendScenarioDialog::computerNames() const
{
    QStringList names;
    // Check marks can remain in the disabled list, so they are ignored for the whole class.
    if (m_wholeClass->isChecked())
        return names;
    // Names come in the order of the list, not in the order they were checked.
    for (int row = 0; row < m_pcs->count(); ++row) {
        if (m_pcs->item(row)->checkState() == Qt::Checked)
            names.append(m_pcs->item(row)->text());
    }
    return names;
}

bool SendScenarioDialog::sendsAtKey() const
{
    // False means send now: one button of the pair is checked from the start, and they exclude
    // each other.
    return m_atKey->isChecked();
}

void SendScenarioDialog::accept()
{
    if (!m_wholeClass->isChecked() && computerNames().isEmpty()) {
        QMessageBox::information(this, windowTitle(), u"送る PC に印を付けてください。"_s);
        // Returns without closing, so the teacher can check a PC or switch to the whole class.
        return;
    }
    QDialog::accept();
}
