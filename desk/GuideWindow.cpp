/*
 * Shows the Markdown guide from the program's resources in a text browser that fills the window.
 * The constructor reads it through guideText, so a guide that cannot be opened throws before there
 * is a window.
 */
#include "desk/GuideWindow.h"

#include "room/TeacherFailure.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString GuideResource = u":/guide/teacher-guide.md"_s;

}

// Qt::Window gives it a frame of its own even with a parent, which still deletes it.
GuideWindow::GuideWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_text(new QTextBrowser(this))
{
    setObjectName(u"guideWindow"_s);
    setWindowTitle(u"先生のためのガイド"_s);
    m_text->setObjectName(u"guideText"_s);
    m_text->setOpenExternalLinks(true);
    m_text->setMarkdown(guideText());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    resize(760, 820);
}

QString GuideWindow::guideText()
{
    QFile guide(GuideResource);
    // Compiled in: only a broken build lacks it.
    if (!guide.open(QIODevice::ReadOnly))
        throw teacherFailure(u"先生のためのガイドを開けませんでした"_s, u"ガイド \"%1\" を読み込めません"_s.arg(GuideResource),
                             u"tavorolan-teacher パッケージを入れ直してください"_s);
    return QString::fromUtf8(guide.readAll());
}
