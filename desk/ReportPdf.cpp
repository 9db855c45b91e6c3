/*
 * Draws the class report into memory as a PDF and hands the finished bytes over to be written at
 * the path. The write function sets up one writer and one painter, which the tables and charts
 * share, so pages come out in the order of the calls. A TablePrinter settles its font and column
 * widths when it is made, then prints a title and the rows, starting new pages as it needs them.
 * Its title and table functions return the height where the next thing may begin on the current
 * page, and the funnel pages use that to place a second table under the first.
 */
#include "desk/ReportPdf.h"

#include "desk/EmojiFont.h"
#include "desk/FunnelModel.h"
#include "desk/RiskLegend.h"
#include "desk/RoomCharts.h"
#include "desk/TextColumns.h"
#include "lesson/FunnelCsv.h"
#include "platform/AppError.h"
#include "platform/TextFile.h"
#include "room/OverviewTable.h"

#include <QBuffer>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QDateTime>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Dots per inch, so the painter's unit is 1/300 inch: A4 across, less its margins, is some 3400
// units wide.
constexpr int Resolution = 300;

// A cell's background: a risk's colour.
using RowColours = QList<QColor>;

// Lays a table out as a grid across the page's width, page after page:
// each column as wide as its content asks, the font made smaller until the
// longest word of every column fits.
class TablePrinter
{
public:
    // Fixes font and column widths for the whole table, so its rows line up on every page. It
    // measures with the painter's viewport, so the painter must already be active on the writer.
    TablePrinter(QPdfWriter &writer, QPainter &painter, const QStringList &headers, const QList<QStringList> &rows)
        : m_writer(writer), m_painter(painter), m_page(painter.viewport()), m_headers(headers), m_rows(rows)
    {
        m_font = EmojiFont::withEmoji(QFont(u"Noto Sans CJK JP"_s), EmojiFont::Print);
        // A page 3400 wide gives 32 pixels; the steps below then try 32, 28, 25, 22, 19 and 16,
        // each cut to a whole pixel.
        const int largest = m_page.width() / 105;
        for (const int percent : {100, 90, 80, 70, 60, 50}) {
            setFontSize(largest * percent / 100);
            // The needs are measured anew at each size, since they depend on the font just set.
            // The first size that yields widths is kept, which is the largest that fits.
            if (const std::optional<QList<qreal>> widths = TextColumns::widths(needs(), m_page.width())) {
                m_columnWidths = *widths;
                return;
            }
        }
        // Words too long for any page share it by their length, and are cut.
        const QList<TextColumns::Need> columnNeeds = needs();
        // Reached with the font still at its smallest step. Columns needing 300 and 100 on a page
        // 200 wide get 150 and 50, so together they fill the page exactly.
        qreal narrowest = 0;
        for (const TextColumns::Need &need : columnNeeds)
            narrowest += need.narrowest;
        for (const TextColumns::Need &need : columnNeeds)
            m_columnWidths.append(need.narrowest * m_page.width() / narrowest);
    }

    // From top down; where the title's lines end.
    int printTitle(const QString &title, const QString &subtitle, int top = 0)
    {
        // Twice the table's font, so a table that had to shrink gets a smaller title too.
        QFont big = m_font;
        big.setPixelSize(m_font.pixelSize() * 2);
        m_painter.setFont(big);
        m_painter.drawText(QRect(0, top, m_page.width(), big.pixelSize() * 2), Qt::AlignLeft | Qt::AlignVCenter, title);
        m_painter.setFont(m_font);
        m_painter.drawText(QRect(0, top + big.pixelSize() * 2, m_page.width(), m_lineHeight),
                           Qt::AlignLeft | Qt::AlignVCenter, subtitle);
        // The title's band, the subtitle's line and one empty line: with a 30 pixel font and lines
        // of 40, the table starts 120 + 80 = 200 below top.
        return top + big.pixelSize() * 2 + m_lineHeight * 2;
    }

    // Each row's cells coloured as colours says, a row with none white.
    int printTable(int top, const QList<RowColours> &colours)
    {
        m_top = top;
        printRow(m_headers, {}, true);
        // A row is measured before it is drawn and moves whole to the next page when it would pass
        // the foot, where the headers are repeated above it.
        for (qsizetype row = 0; row < m_rows.size(); ++row) {
            const QList<QStringList> lines = linesOf(m_rows.at(row), false);
            if (m_top + heightOf(lines) > m_page.height()) {
                m_writer.newPage();
                m_top = 0;
                printRow(m_headers, {}, true);
            }
            // Colours are matched by row number; value() gives an empty list past the end, so
            // callers may pass fewer colours than rows.
            printRow(m_rows.at(row), colours.value(row), false);
        }
        return m_top;
    }

private:
    // Font, line height and padding change together here, because the measuring and drawing below
    // rely on all three agreeing.
    void setFontSize(int pixels)
    {
        // Qt refuses a pixel size of zero or less, hence the floor of 1.
        m_font.setPixelSize(std::max(pixels, 1));
        // Rounded up, so that stacked lines are never given less than the font's height.
        m_lineHeight = int(std::ceil(QFontMetricsF(m_font, &m_writer).height()));
        m_padding = m_font.pixelSize() / 3;
    }

    // What each column asks at the current font size. Headers are measured in bold and cells in
    // plain, as they are drawn, and the larger of the two counts.
    QList<TextColumns::Need> needs() const
    {
        const QFontMetricsF plain(fontFor(false), &m_writer);
        const QFontMetricsF bold(fontFor(true), &m_writer);
        QList<TextColumns::Need> columnNeeds;
        for (qsizetype column = 0; column < m_headers.size(); ++column) {
            QStringList cells;
            for (const QStringList &row : m_rows)
                cells.append(row.value(column));
            const TextColumns::Need header = TextColumns::needOf({m_headers.at(column)}, widthOf(bold), m_padding);
            const TextColumns::Need content = TextColumns::needOf(cells, widthOf(plain), m_padding);
            columnNeeds.append({std::max(header.narrowest, content.narrowest), std::max(header.widest, content.widest)});
        }
        return columnNeeds;
    }

    // The metrics are captured by value because the function returned outlives the caller's own,
    // which may be a temporary.
    static TextColumns::WidthOf widthOf(const QFontMetricsF &metrics)
    {
        return [metrics](const QString &text) { return metrics.horizontalAdvance(text); };
    }

    // Each cell's lines within its column.
    QList<QStringList> linesOf(const QStringList &cells, bool header) const
    {
        // Wrapping uses the font the cells will be drawn with and the column less its padding on
        // both sides. A row may not have more cells than there are headers, as each cell looks up
        // its column's width.
        const TextColumns::WidthOf width = widthOf(QFontMetricsF(fontFor(header), &m_writer));
        QList<QStringList> lines;
        for (qsizetype column = 0; column < cells.size(); ++column)
            lines.append(TextColumns::wrapped(cells.at(column), m_columnWidths.at(column) - 2 * m_padding, width));
        return lines;
    }

    // As high as its tallest cell.
    int heightOf(const QList<QStringList> &lines) const
    {
        // A row of empty cells still gets one line. Half a line is added as air: three lines of 40
        // make 140.
        qsizetype most = 1;
        for (const QStringList &cell : lines)
            most = std::max(most, cell.size());
        return int(most) * m_lineHeight + m_lineHeight / 2;
    }

    // Draws one row at m_top and moves m_top to its foot. The height comes from the same functions
    // as the check for the page's end, so both always agree.
    void printRow(const QStringList &cells, const RowColours &colours, bool header)
    {
        const QList<QStringList> lines = linesOf(cells, header);
        const int height = heightOf(lines);
        // Set for every row, because the title and the headers leave other fonts in the painter.
        m_painter.setFont(fontFor(header));
        qreal left = 0;
        for (qsizetype column = 0; column < lines.size(); ++column) {
            const QRectF cell(left, m_top, m_columnWidths.at(column), height);
            // Filled before the outline is drawn, which would otherwise be painted over.
            m_painter.fillRect(cell, header ? QColor(0xe8, 0xe8, 0xe8) : colours.value(column, QColor(Qt::white)));
            m_painter.drawRect(cell);
            // The lines are already parted between words: the painter must not part them again.
            m_painter.drawText(cell.adjusted(m_padding, 0, -m_padding, 0), Qt::AlignCenter, lines.at(column).join(u'\n'));
            left += m_columnWidths.at(column);
        }
        m_top += height;
    }

    QFont fontFor(bool header) const
    {
        QFont font = m_font;
        font.setBold(header);
        return font;
    }

    // Borrowed: both must outlive the printer.
    QPdfWriter &m_writer;
    QPainter &m_painter;
    QRect m_page;
    QStringList m_headers;
    QList<QStringList> m_rows;
    QFont m_font;
    int m_lineHeight = 0;
    int m_padding = 0;
    // With the padding included, in painter units.
    QList<qreal> m_columnWidths;
    // Where the next row begins on the current page.
    int m_top = 0;
};

// Counts through the columns by number, so their values must run from 0 without gaps. The colours
// below are gathered in the same order.
QStringList overviewHeaders()
{
    QStringList headers;
    for (int column = 0; column < OverviewColumnCount; ++column)
        headers.append(OverviewTable::shownHeader(OverviewColumn(column)));
    return headers;
}

QList<QStringList> overviewRows(const QList<PcOverview> &pcs)
{
    QList<QStringList> rows;
    for (const PcOverview &pc : pcs)
        rows.append(OverviewTable::shownTexts(pc));
    return rows;
}

// One list per PC and one colour per column, in the order of the rows and headers, since the
// printer matches them by position.
QList<RowColours> overviewColours(const QList<PcOverview> &pcs)
{
    QList<RowColours> colours;
    for (const PcOverview &pc : pcs) {
        RowColours row;
        for (int column = 0; column < OverviewColumnCount; ++column)
            row.append(RiskLegend::colour(OverviewTable::risk(pc, OverviewColumn(column))));
        colours.append(row);
    }
    return colours;
}

// A page for the scenario: its funnel, a PC's row coloured as on the desk,
// and for a chain mail the tree's arrows after it.
void printFunnel(QPdfWriter &writer, QPainter &painter, const ScenarioFunnel &funnel)
{
    writer.newPage();
    QList<QStringList> rows = FunnelCsv::rows(funnel);
    // The totals come last and get no colours below, so that row stays white.
    rows.append(FunnelCsv::totalsRow(funnel));
    const QStringList headers = FunnelCsv::headers(funnel);
    QList<RowColours> colours;
    // The risk belongs to the PC's whole row, so one colour is repeated for each header.
    for (const FunnelRow &row : funnel.rows)
        colours.append(RowColours(headers.size(), RiskLegend::colour(FunnelModel::riskOf(row))));
    TablePrinter table(writer, painter, headers, rows);
    int top = table.printTitle(u"シナリオ「%1」"_s.arg(funnel.scenario),
                               u"送った PC ごとに、メールが届いてから各段階までの時間"_s);
    top = table.printTable(top, colours);
    if (!funnel.isChain || funnel.chain.edges.isEmpty())
        return;
    TablePrinter chain(writer, painter, FunnelCsv::chainHeaders(), FunnelCsv::chainRows(funnel));
    // A gap of a twentieth of the page. On a page 2000 high, a table ending at 1450 puts the title
    // at 1550 and it goes to a new page, as the limit is 1500.
    int chainTop = top + painter.viewport().height() / 20;
    // A title never stands alone at a page's foot.
    if (chainTop > painter.viewport().height() * 3 / 4) {
        writer.newPage();
        chainTop = 0;
    }
    chainTop = chain.printTitle(u"チェーンメールの広がり"_s,
                                u"%1 台が回し、児童生徒から %2 台に届きました"_s.arg(funnel.chain.passedOnBy).arg(funnel.chain.reached),
                                chainTop);
    chain.printTable(chainTop, {});
}

}

namespace ReportPdf {

void write(const QString &path, const QString &roomName, const QList<PcOverview> &pcs,
           const QList<ScenarioFunnel> &funnels)
{
    // Drawn in memory, then written as every file of the program is, so that
    // a failure names the file and says why.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setResolution(Resolution);
    // Set before painting begins, so the first page has it too. Without a unit the margins are in
    // points: 12 of them are 50 dots here.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12)));
    writer.setTitle(u"授業のまとめ"_s);
    writer.setCreator(u"TavoroTeacher"_s);
    // Declared after the writer and its buffer, so it is destroyed before them when an error
    // leaves this function early.
    QPainter painter;
    if (!painter.begin(&writer))
        throw AppError(u"PDF を描き始められません"_s);
    TablePrinter table(writer, painter, overviewHeaders(), overviewRows(pcs));
    const int top = table.printTitle(u"授業のまとめ"_s,
                                     roomName + u"　"_s + QDateTime::currentDateTime().toString(u"yyyy/MM/dd H:mm"_s));
    table.printTable(top, overviewColours(pcs));
    writer.newPage();
    const QRect page = painter.viewport();
    // Two charts share the page with a gap between: on a page 2000 high each is 980 high, at 0 and
    // at 1020, and the second ends at the foot.
    const QSizeF chartSize(page.width(), page.height() / 2 - 20);
    int chartTop = 0;
    for (QChart *chart : {RoomCharts::billChart(pcs), RoomCharts::visitChart(pcs)}) {
        // Laid out at screen size, then scaled to the page, so its fonts keep their proportion.
        QGraphicsScene scene;
        // The scene takes ownership of the chart and deletes it at the end of each turn.
        scene.addItem(chart);
        // Has the proportions of the chart's place on the page, so scaling fills it without
        // distortion.
        const QRectF screenSize(0, 0, 1000, 1000 * chartSize.height() / chartSize.width());
        chart->setGeometry(screenSize);
        // No event loop runs before the rendering, so the layout has to be worked out at once.
        chart->layout()->activate();
        scene.render(&painter, QRectF(QPointF(0, chartTop), chartSize), screenSize);
        chartTop += page.height() / 2 + 20;
    }
    for (const ScenarioFunnel &funnel : funnels)
        printFunnel(writer, painter, funnel);
    if (!painter.end())
        throw AppError(u"PDF を描き終えられません"_s);
    // The PDF is complete only once the painter has ended. Until here nothing has touched the
    // path, so a failure in drawing leaves an earlier report as it was.
    TextFile::rewrite(path, pdf.data());
}

}
