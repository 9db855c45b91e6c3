/*
 * Shows one of the lesson's funnels at a time: a line of totals, a table and, for a chain mail,
 * its tree. New funnels replace the stored list and refill the box, whose positions match the
 * list's, and showChosen then draws everything from the chosen position. A choice by the teacher
 * leads to the same function, so there is one path to the screen. Sending is only asked for by
 * signal; the waiting and last-send lines are set from outside.
 */
#include "desk/ScenarioPanel.h"

#include "desk/ChainTreeView.h"
#include "desk/FunnelModel.h"
#include "platform/Failures.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ScenarioPanel::ScenarioPanel(QWidget *parent)
    : QWidget(parent)
    , m_scenario(new QComboBox(this))
    , m_send(new QPushButton(u"シナリオを送る…"_s, this))
    , m_waiting(new QLabel(this))
    , m_lastSend(new QLabel(this))
    , m_summary(new QLabel(this))
    , m_model(new FunnelModel(this))
    , m_table(new QTableView(this))
    , m_chainPart(new QWidget(this))
    , m_chainSummary(new QLabel(this))
    , m_chain(new ChainTreeView(this))
{
    m_scenario->setObjectName(u"funnelScenario"_s);
    m_scenario->setMinimumContentsLength(16);
    m_send->setObjectName(u"sendScenarioButton"_s);
    // PC names and the reasons of what could not be read, as the room's
    // files give them: never taken for rich text.
    for (QLabel *label : {m_waiting, m_lastSend, m_summary, m_chainSummary})
        label->setTextFormat(Qt::PlainText);
    m_waiting->setObjectName(u"waitingSend"_s);
    m_waiting->setStyleSheet(u"background: #fff3c4; padding: 4px;"_s);
    m_waiting->hide();
    m_lastSend->setObjectName(u"lastSend"_s);
    m_summary->setObjectName(u"funnelSummary"_s);
    m_table->setObjectName(u"funnelTable"_s);
    m_table->setModel(m_model);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_chainSummary->setObjectName(u"chainSummary"_s);
    m_chain->setObjectName(u"chainTree"_s);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(u"シナリオ:"_s, this));
    top->addWidget(m_scenario);
    top->addWidget(m_summary, 1);
    top->addWidget(m_lastSend);
    top->addWidget(m_send);
    auto *chainLayout = new QVBoxLayout(m_chainPart);
    chainLayout->setContentsMargins(0, 0, 0, 0);
    chainLayout->addWidget(m_chainSummary);
    chainLayout->addWidget(m_chain, 1);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_table);
    split->addWidget(m_chainPart);
    // The chain's part takes twice the table's share of any extra height.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_waiting);
    layout->addWidget(split, 1);

    connect(m_send, &QPushButton::clicked, this, &ScenarioPanel::sendAsked);
    connect(m_scenario, &QComboBox::currentTextChanged, this, &ScenarioPanel::showChosen);
    // Called once by hand, so that the panel starts with its text for a lesson without scenarios.
    showChosen();
}

void ScenarioPanel::showFunnels(const QList<ScenarioFunnel> &funnels)
{
    m_funnels = funnels;
    QStringList names;
    for (const ScenarioFunnel &funnel : funnels)
        names.append(funnel.scenario);
    // Read before the box is cleared, which would lose it. An empty box has index -1 and count 0,
    // so it counts as standing on the last and the first funnels to arrive show their newest.
    const QString chosen = m_scenario->currentText();
    // The scenario sent last is the one the lesson is on, unless the teacher chose another.
    const bool onTheLast = m_scenario->currentIndex() == m_scenario->count() - 1;
    {
        // Clearing and filling would each report a change and draw half-filled states; the panel
        // is drawn once, after the block.
        const QSignalBlocker quiet(m_scenario);
        m_scenario->clear();
        m_scenario->addItems(names);
        // With A, B and C shown and D arriving, a teacher on B stays on B, while one on C moves on
        // to D. A choice no longer in the list also falls to the last, and an empty list gives -1,
        // no choice.
        m_scenario->setCurrentIndex(onTheLast || !names.contains(chosen) ? int(names.size()) - 1 : int(names.indexOf(chosen)));
    }
    // Needed even when the choice is the same, since its numbers may have changed.
    showChosen();
}

void ScenarioPanel::setSendingAllowed(bool allowed)
{
    m_send->setEnabled(allowed);
}

void ScenarioPanel::setWaitingSend(const QString &text)
{
    m_waiting->setText(text);
    m_waiting->setVisible(!text.isEmpty());
}

void ScenarioPanel::setLastSend(const QString &text)
{
    m_lastSend->setText(text);
}

void ScenarioPanel::showChosen()
{
    const int index = m_scenario->currentIndex();
    // Covers the empty box, whose index is -1, and keeps the lookup below within the list.
    if (index < 0 || index >= m_funnels.size()) {
        m_model->setFunnel({});
        m_summary->setText(u"この授業ではまだシナリオを送っていません。"_s);
        m_chainPart->hide();
        return;
    }
    const ScenarioFunnel &funnel = m_funnels.at(index);
    m_model->setFunnel(funnel);
    const FunnelTotals &totals = funnel.totals;
    QStringList steps{u"送った %1 台"_s.arg(totals.sent), u"受信 %1"_s.arg(totals.received),
                      u"開いた %1"_s.arg(totals.opened), u"リンク %1"_s.arg(totals.linkFollowed)};
    // Steps that do not apply to the scenario are left out, so a missing step differs from one
    // that nobody reached, shown as 0.
    if (funnel.asksData)
        steps.append(u"入力 %1"_s.arg(totals.dataGiven));
    if (funnel.isChain)
        steps.append(u"回した %1"_s.arg(totals.sentOn));
    QString summary = steps.join(u" → "_s);
    // Whatever could not be read is listed below the counts, so the teacher sees that they may be
    // incomplete.
    if (!funnel.problems.isEmpty())
        summary += u"\n読み込めないもの:\n"_s + withFullStop(funnel.problems.join(u'\n'));
    m_summary->setText(summary);
    // The tree is filled only for a chain mail; otherwise it keeps its old content, hidden.
    m_chainPart->setVisible(funnel.isChain);
    if (funnel.isChain) {
        m_chainSummary->setText(u"チェーンメールの広がり: 先生から %1 台に送り、%2 台が回し、児童生徒から %3 台に届きました"
                                "（児童生徒から届いた PC は、回した PC の右に並びます）"_s
                                    .arg(funnel.chain.fromTeacher.size())
                                    .arg(funnel.chain.passedOnBy)
                                    .arg(funnel.chain.reached));
        m_chain->showChain(funnel.chain);
    }
}
