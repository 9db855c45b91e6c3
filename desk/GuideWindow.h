#pragma once

#include <QWidget>

class QTextBrowser;

// The teacher's guide, compiled into the desk, in a window of its own that
// the teacher may keep open beside the desk.
class GuideWindow : public QWidget
{
    Q_OBJECT

public:
    explicit GuideWindow(QWidget *parent = nullptr);

    // The guide as written (Markdown).
    static QString guideText();

private:
    QTextBrowser *m_text;
};
