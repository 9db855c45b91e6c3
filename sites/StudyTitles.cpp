#include "sites/StudyTitles.h"

#include "sites/UrlTest.h"

#include <array>

namespace {

struct Row
{
    const char16_t *pageName;
    const char16_t *title;
};

constexpr std::array StudyPages{
    Row{u"denki2kigou.html", u"記号特訓ドリル"},
    Row{u"denkikouzisi.html", u"第二種電気工事士過去問"},
    Row{u"keisan1.html", u"計算パズル　入門編"},
    Row{u"keisan2.html", u"計算パズル　初級"},
    Row{u"keisan3.html", u"計算パズル　中級"},
    Row{u"kiken4ke.html", u"危険物特訓ドリル"},
    Row{u"kikenbutu.html", u"危険物予想問題"},
    Row{u"koumin.html", u"中学校公民"},
    Row{u"rekisi1.html", u"中学校歴史（古代～江戸）"},
    Row{u"rekisi3.html", u"中学校歴史（明治～現代）"},
    Row{u"rika1.html", u"中学校理科１年"},
    Row{u"rika2.html", u"中学校理科２年"},
    Row{u"seiza.html", u"携帯★星座早見"},
};

}

QString studyTitleFor(const QString &url)
{
    // Every row is tested; a later row that matches wins.
    QString title;
    for (const Row &row : StudyPages) {
        if (urlNames(url, QString::fromUtf16(row.pageName)))
            title = QString::fromUtf16(row.title);
    }
    return title;
}

QStringList studyTitles()
{
    QStringList titles;
    for (const Row &row : StudyPages)
        titles.append(QString::fromUtf16(row.title));
    return titles;
}
