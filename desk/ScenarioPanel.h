#pragma once

#include "lesson/ScenarioFunnel.h"

#include <QList>
#include <QWidget>

class ChainTreeView;
class FunnelModel;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

// The desk's view of the lesson's scenarios: which one, its funnel as a
// table with the class totals, and for a chain mail its tree. Shows the
// funnels it is given, keeping the teacher's choice of scenario.
class ScenarioPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ScenarioPanel(QWidget *parent = nullptr);

    void showFunnels(const QList<ScenarioFunnel> &funnels);
    // Whether the panel may send: not for an archived lesson.
    void setSendingAllowed(bool allowed);
    // The line that says what is waiting for the teacher's key; empty hides it.
    void setWaitingSend(const QString &text);
    // What the last send came to.
    void setLastSend(const QString &text);

signals:
    void sendAsked();

private:
    void showChosen();

    QList<ScenarioFunnel> m_funnels;
    QComboBox *m_scenario;
    QPushButton *m_send;
    QLabel *m_waiting;
    QLabel *m_lastSend;
    QLabel *m_summary;
    FunnelModel *m_model;
    QTableView *m_table;
    QWidget *m_chainPart;
    QLabel *m_chainSummary;
    ChainTreeView *m_chain;
};
