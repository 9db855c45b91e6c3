/*
 * Turns a ScenarioFunnel into tables of finished Japanese text and writes them out as one CSV.
 * headers, rows and totalsRow build the same columns in the same order: five fixed ones, two more
 * when asksData is set, then two more when isChain is set, so a column added to one has to be
 * added to the other two. csv puts the tables under each other and sends each row with cells
 * through line, where the cells are escaped and encoded.
 */
#include "lesson/FunnelCsv.h"

using namespace Qt::StringLiterals;

namespace FunnelCsv {

namespace {

// A step as the table shows it: done, and how long after the mail arrived.
QString stepText(const std::optional<FunnelStep> &step)
{
    // The optionals are tested, not the number: a step that took 0 seconds still reads 済（0 秒）, and
    // one whose time could not be worked out reads 済 alone.
    if (!step)
        return QString();
    if (!step->secondsFromArrival)
        return u"済"_s;
    return u"済（%1 秒）"_s.arg(*step->secondsFromArrival);
}

QString typedText(const QList<TypedLength> &typed)
{
    QStringList parts;
    // Lengths of 4 and 8 for ID and パスワード give "ID 4 文字、パスワード 8 文字".
    for (const TypedLength &field : typed)
        parts.append(u"%1 %2 文字"_s.arg(field.field).arg(field.length));
    return parts.join(u'、');
}

QByteArray line(const QStringList &texts)
{
    QStringList cells;
    for (const QString &text : texts)
        cells.append(csvCell(text));
    return cells.join(u',').toUtf8() + "\r\n";
}

}

QStringList headers(const ScenarioFunnel &funnel)
{
    QStringList headers{u"PC 名"_s, u"届いた時刻"_s, u"受信"_s, u"開いた"_s, u"リンク"_s};
    if (funnel.asksData)
        headers << u"入力"_s << u"入力の長さ"_s;
    if (funnel.isChain)
        headers << u"回した"_s << u"回した先"_s;
    return headers;
}

QList<QStringList> rows(const ScenarioFunnel &funnel)
{
    QList<QStringList> rows;
    for (const FunnelRow &row : funnel.rows) {
        QStringList texts{row.computerName, row.arrivedAt, stepText(row.received), stepText(row.opened),
                          stepText(row.linkFollowed)};
        if (funnel.asksData)
            texts << stepText(row.dataGiven) << typedText(row.typed);
        if (funnel.isChain)
            texts << stepText(row.sentOn) << row.sentOnTo.join(u' ');
        rows.append(texts);
    }
    return rows;
}

QStringList totalsRow(const ScenarioFunnel &funnel)
{
    const FunnelTotals &totals = funnel.totals;
    const auto count = [](int n) { return u"%1 台"_s.arg(n); };
    QStringList texts{u"合計"_s, count(totals.sent), count(totals.received), count(totals.opened),
                      count(totals.linkFollowed)};
    // Lengths have no total; the empty cell keeps the chain's cells under their own headers.
    if (funnel.asksData)
        texts << count(totals.dataGiven) << QString();
    // Counts the different PCs the chain reached, not the sum of the cells above: a PC that got
    // the mail from two others counts once.
    if (funnel.isChain)
        texts << count(totals.sentOn) << u"%1 台に届いた"_s.arg(funnel.chain.reached);
    return texts;
}

QStringList chainHeaders()
{
    return {u"送った PC"_s, u"受け取った PC"_s, u"送った時刻"_s, u"最初の送信から"_s};
}

QList<QStringList> chainRows(const ScenarioFunnel &funnel)
{
    QList<QStringList> rows;
    for (const ChainEdge &edge : funnel.chain.edges) {
        rows.append({edge.from, edge.to, edge.at,
                     edge.secondsFromFirstSend ? u"%1 秒"_s.arg(*edge.secondsFromFirstSend) : QString()});
    }
    return rows;
}

QByteArray csv(const ScenarioFunnel &funnel, ByteOrderMark mark)
{
    // The mark has to be the very first bytes, so it is set before any row is added.
    QByteArray csv = mark == ByteOrderMark::With ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray();
    csv += line({u"シナリオ"_s, funnel.scenario});
    csv += line(headers(funnel));
    for (const QStringList &row : rows(funnel))
        csv += line(row);
    csv += line(totalsRow(funnel));
    if (funnel.isChain) {
        // Separates two tables of different width: seven or nine columns above, four below.
        csv += "\r\n";
        csv += line(chainHeaders());
        for (const QStringList &row : chainRows(funnel))
            csv += line(row);
    }
    return csv;
}

}
