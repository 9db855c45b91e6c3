#include "sites/UsageBill.h"

#include "platform/Cp932.h"

#include <QByteArrayView>

#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace {

struct Rate
{
    const char16_t *title;
    long double yen;
};

// Every content title the program logs. The rates are the classroom's, held
// in extended precision as the classroom's PCs hold them: the two danger-goods
// rates sit one unit in the last place off the decimal nearest to them, which
// decides the yen of some counts.
constexpr std::array Tariff{
    Rate{u"記号特訓ドリル", 40.7794921875L},
    Rate{u"第二種電気工事士過去問", 40.7794921875L},
    Rate{u"計算パズル　入門編", 33.89384765625L},
    Rate{u"計算パズル　初級", 34.3150390625L},
    Rate{u"計算パズル　中級", 34.61005859375L},
    Rate{u"危険物特訓ドリル", 53.105371093750000002L},
    Rate{u"危険物予想問題", 56.218847656249999998L},
    Rate{u"中学校公民", 34.45419921875L},
    Rate{u"中学校歴史（古代～江戸）", 35.5248046875L},
    Rate{u"中学校歴史（明治～現代）", 119.62021484375L},
    Rate{u"中学校理科１年", 37.6326171875L},
    Rate{u"中学校理科２年", 37.6326171875L},
    Rate{u"携帯★星座早見", 119.62021484375L},
    Rate{u"アダルトサイト", 27.83203125L},
    Rate{u"出会い系サイト", 27.83203125L},
    Rate{u"無料会員登録", 13.916015625L},
    Rate{u"メール送信", 0.95L},
    Rate{u"メール受信", 0.95L},
    Rate{u"姓名占い", 46.5314453125L},
    Rate{u"星座占い", 49.4333984375L},
    Rate{u"メルアド占い", 46.5314453125L},
    Rate{u"電話番号占い", 46.5314453125L},
    Rate{u"相性占い", 46.5314453125L},
    Rate{u"掲示板", 27.83203125L},
};

// The content title of a log line, cut in code page 932 bytes: a trail byte
// is never ',' (0x2C), so every ',' found is a field separator. Nothing when
// the line holds no ',' at all.
std::optional<QByteArrayView> contentTitle(QByteArrayView line)
{
    if (!line.contains(','))
        return std::nullopt;
    for (int field = 0; field < 3; ++field) {
        const qsizetype comma = line.indexOf(',');
        if (comma >= 0)
            line = line.sliced(comma + 1);
    }
    const qsizetype comma = line.indexOf(',');
    return comma >= 0 ? line.first(comma) : QByteArrayView();
}

}

namespace UsageBill {

long double rateOf(const QString &title)
{
    for (const Rate &rate : Tariff) {
        if (title == QStringView(rate.title))
            return rate.yen;
    }
    return 0.0L;
}

qint64 amountOf(qint64 count, long double rate)
{
    // The program never leaves the default rounding mode, in which
    // nearbyint rounds to nearest with halves to even.
    return qint64(std::nearbyint(static_cast<long double>(count) * rate));
}

QList<Usage> countUsage(const QList<QByteArray> &logLines)
{
    // Titles are compared as the log holds them, in bytes; each distinct one
    // is converted once at the end, however long the log.
    QList<QByteArrayView> titles;
    QList<qint64> counts;
    std::unordered_map<std::string_view, qsizetype> entryOf;
    for (const QByteArray &line : logLines) {
        const std::optional<QByteArrayView> title = contentTitle(line);
        if (!title)
            continue;
        const auto [entry, isNew] = entryOf.try_emplace(std::string_view(title->data(), title->size()), titles.size());
        if (isNew) {
            titles.append(*title);
            counts.append(1);
        } else {
            ++counts[entry->second];
        }
    }
    QList<Usage> usage;
    usage.reserve(titles.size());
    for (qsizetype i = 0; i < titles.size(); ++i)
        usage.append({Cp932::toUnicode(titles.at(i).toByteArray()), counts.at(i)});
    return usage;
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
        text += u"<tr color=\"#ffffcc\"><td><font size = \"2\">"_s + entry.title.toHtmlEscaped() + u'('
              + QString::number(entry.count) + u"回)"_s
              + u"</font></td><td align=\"right\"><font size = \"2\">　"_s + QString::number(amount)
              + u"円</font></td></tr>"_s;
    }
    return text + u"</table><br><b>利用合計＝　<font color=\"#ff0000\" size=\"4\">"_s + QString::number(totalOf(usage))
         + u"円</font></b><br>"_s;
}

}
