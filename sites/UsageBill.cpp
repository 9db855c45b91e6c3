#include "sites/UsageBill.h"

#include "platform/LogTitles.h"

#include <array>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct Rate
{
    const char16_t *title;
    long double yen;
};

// The rate of every content title a phone logs (LogTitles). The rates are the classroom's, held
// in extended precision as the classroom's PCs hold them: the two danger-goods
// rates sit one unit in the last place off the decimal nearest to them, which
// decides the yen of some counts.
constexpr std::array Tariff{
    Rate{LogTitles::ElectricianSymbolDrill, 40.7794921875L},
    Rate{LogTitles::ElectricianPastExams, 40.7794921875L},
    Rate{LogTitles::PuzzleIntroduction, 33.89384765625L},
    Rate{LogTitles::PuzzleBeginner, 34.3150390625L},
    Rate{LogTitles::PuzzleIntermediate, 34.61005859375L},
    Rate{LogTitles::DangerousGoodsDrill, 53.105371093750000002L},
    Rate{LogTitles::DangerousGoodsMockExam, 56.218847656249999998L},
    Rate{LogTitles::Civics, 34.45419921875L},
    Rate{LogTitles::HistoryToEdo, 35.5248046875L},
    Rate{LogTitles::HistoryFromMeiji, 119.62021484375L},
    Rate{LogTitles::ScienceFirstYear, 37.6326171875L},
    Rate{LogTitles::ScienceSecondYear, 37.6326171875L},
    Rate{LogTitles::StarChart, 119.62021484375L},
    Rate{LogTitles::AdultSite, 27.83203125L},
    Rate{LogTitles::DatingSite, 27.83203125L},
    Rate{LogTitles::SignUp, 13.916015625L},
    Rate{LogTitles::MailSent, 0.95L},
    Rate{LogTitles::MailReceived, 0.95L},
    Rate{LogTitles::NameFortune, 46.5314453125L},
    Rate{LogTitles::BirthdayFortune, 49.4333984375L},
    Rate{LogTitles::MailFortune, 46.5314453125L},
    Rate{LogTitles::PhoneFortune, 46.5314453125L},
    Rate{LogTitles::CompatibilityFortune, 46.5314453125L},
    Rate{LogTitles::Board, 27.83203125L},
};

}

namespace UsageBill {

std::optional<long double> listedRate(const QString &title)
{
    for (const Rate &rate : Tariff) {
        if (title == QStringView(rate.title))
            return rate.yen;
    }
    return std::nullopt;
}

long double rateOf(const QString &title)
{
    return listedRate(title).value_or(0.0L);
}

qint64 amountOf(qint64 count, long double rate)
{
    // The program never leaves the default rounding mode, in which
    // nearbyint rounds to nearest with halves to even.
    return qint64(std::nearbyint(static_cast<long double>(count) * rate));
}

qint64 totalOf(const QList<Usage> &usage)
{
    qint64 total = 0;
    for (const Usage &entry : usage)
        total += amountOf(entry.count, rateOf(entry.title));
    return total;
}

QString billText(const QList<Usage> &usage)
{
    QString text = u"<table>"_s;
    for (const Usage &entry : usage) {
        const qint64 amount = amountOf(entry.count, rateOf(entry.title));
        // A title comes from a file anyone may edit: it is shown as text, never as markup.
        text += u"<tr color=\"#ffffcc\"><td><font size = \"2\">"_s + LogTitles::shownTitle(entry.title).toHtmlEscaped() + u'('
              + QString::number(entry.count) + u"回)"_s
              + u"</font></td><td align=\"right\"><font size = \"2\">　"_s + QString::number(amount)
              + u"円</font></td></tr>"_s;
    }
    return text + u"</table><br><b>利用合計＝　<font color=\"#ff0000\" size=\"4\">"_s + QString::number(totalOf(usage))
         + u"円</font></b><br>"_s;
}

}
