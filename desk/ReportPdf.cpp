#include "desk/ReportPdf.h"

#include "desk/RiskLegend.h"
#include "desk/RoomCharts.h"
#include "desk/TextColumns.h"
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

constexpr int Resolution = 300;

// Lays the overview out as a grid across the page's width, page after page:
// each column as wide as its content asks, the font made smaller until the
// longest word of every column fits.
class TablePrinter
{
public:
    TablePrinter(QPdfWriter &writer, QPainter &painter, const QList<PcOverview> &pcs)
        : m_writer(writer), m_painter(painter), m_page(painter.viewport())
    {
        for (int column = 0; column < OverviewColumnCount; ++column)
            m_headers.append(OverviewTable::shownHeader(OverviewColumn(column)));
        for (const PcOverview &pc : pcs)
            m_rows.append(OverviewTable::shownTexts(pc));
        m_font = QFont(u"Noto Sans CJK JP"_s);
        const int largest = m_page.width() / 105;
        for (const int percent : {100, 90, 80, 70, 60, 50}) {
            setFontSize(largest * percent / 100);
            if (const std::optional<QList<qreal>> widths = TextColumns::widths(needs(), m_page.width())) {
                m_columnWidths = *widths;
                return;
            }
        }
        // Words too long for any page share it by their length, and are cut.
        const QList<TextColumns::Need> columnNeeds = needs();
        qreal narrowest = 0;
        for (const TextColumns::Need &need : columnNeeds)
            narrowest += need.narrowest;
        for (const TextColumns::Need &need : columnNeeds)
            m_columnWidths.append(need.narrowest * m_page.width() / narrowest);
    }

    int printTitle(const QString &title, const QString &subtitle)
    {
        QFont big = m_font;
        big.setPixelSize(m_font.pixelSize() * 2);
        m_painter.setFont(big);
        m_painter.drawText(QRect(0, 0, m_page.width(), big.pixelSize() * 2), Qt::AlignLeft | Qt::AlignVCenter, title);
        m_painter.setFont(m_font);
        m_painter.drawText(QRect(0, big.pixelSize() * 2, m_page.width(), m_lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                           subtitle);
        return big.pixelSize() * 2 + m_lineHeight * 2;
    }

    void printTable(int top, const QList<PcOverview> &pcs)
    {
        m_top = top;
        printRow(m_headers, {}, true);
        for (qsizetype row = 0; row < pcs.size(); ++row) {
            const QList<QStringList> lines = linesOf(m_rows.at(row), false);
            if (m_top + heightOf(lines) > m_page.height()) {
                m_writer.newPage();
                m_top = 0;
                printRow(m_headers, {}, true);
            }
            QList<Risk> risks;
            for (int column = 0; column < OverviewColumnCount; ++column)
                risks.append(OverviewTable::risk(pcs.at(row), OverviewColumn(column)));
            printRow(m_rows.at(row), risks, false);
        }
    }

private:
    void setFontSize(int pixels)
    {
        m_font.setPixelSize(std::max(pixels, 1));
        m_lineHeight = int(std::ceil(QFontMetricsF(m_font, &m_writer).height()));
        m_padding = m_font.pixelSize() / 3;
    }

    QList<TextColumns::Need> needs() const
    {
        const QFontMetricsF plain(fontFor(false), &m_writer);
        const QFontMetricsF bold(fontFor(true), &m_writer);
        QList<TextColumns::Need> columnNeeds;
        for (int column = 0; column < OverviewColumnCount; ++column) {
            QStringList cells;
            for (const QStringList &row : m_rows)
                cells.append(row.at(column));
            const TextColumns::Need header = TextColumns::needOf({m_headers.at(column)}, widthOf(bold), m_padding);
            const TextColumns::Need content = TextColumns::needOf(cells, widthOf(plain), m_padding);
            columnNeeds.append({std::max(header.narrowest, content.narrowest), std::max(header.widest, content.widest)});
        }
        return columnNeeds;
    }

    static TextColumns::WidthOf widthOf(const QFontMetricsF &metrics)
    {
        return [metrics](const QString &text) { return metrics.horizontalAdvance(text); };
    }

    // Each cell's lines within its column.
    QList<QStringList> linesOf(const QStringList &cells, bool header) const
    {
        const TextColumns::WidthOf width = widthOf(QFontMetricsF(fontFor(header), &m_writer));
        QList<QStringList> lines;
        for (qsizetype column = 0; column < cells.size(); ++column)
            lines.append(TextColumns::wrapped(cells.at(column), m_columnWidths.at(column) - 2 * m_padding, width));
        return lines;
    }

    // As high as its tallest cell.
    int heightOf(const QList<QStringList> &lines) const
    {
        qsizetype most = 1;
        for (const QStringList &cell : lines)
            most = std::max(most, cell.size());
        return int(most) * m_lineHeight + m_lineHeight / 2;
    }

    void printRow(const QStringList &cells, const QList<Risk> &risks, bool header)
    {
        const QList<QStringList> lines = linesOf(cells, header);
        const int height = heightOf(lines);
        m_painter.setFont(fontFor(header));
        qreal left = 0;
        for (qsizetype column = 0; column < lines.size(); ++column) {
            const QRectF cell(left, m_top, m_columnWidths.at(column), height);
            m_painter.fillRect(cell, header ? QColor(0xe8, 0xe8, 0xe8) : RiskLegend::colour(risks.at(column)));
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

    QPdfWriter &m_writer;
    QPainter &m_painter;
    QRect m_page;
    QStringList m_headers;
    QList<QStringList> m_rows;
    QFont m_font;
    int m_lineHeight = 0;
    int m_padding = 0;
    QList<qreal> m_columnWidths;
    int m_top = 0;
};

}

namespace ReportPdf {

void write(const QString &path, const QString &roomName, const QList<PcOverview> &pcs)
{
    // Drawn in memory, then written as every file of the program is, so that
    // a failure names the file and says why.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setResolution(Resolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12)));
    writer.setTitle(u"授業のまとめ"_s);
    writer.setCreator(u"TavoroTeacher"_s);
    QPainter painter;
    if (!painter.begin(&writer))
        throw AppError(u"PDF のレポートを作れません"_s);
    TablePrinter table(writer, painter, pcs);
    const int top = table.printTitle(u"授業のまとめ"_s,
                                     roomName + u"　"_s + QDateTime::currentDateTime().toString(u"yyyy/MM/dd H:mm"_s));
    table.printTable(top, pcs);
    writer.newPage();
    const QRect page = painter.viewport();
    const QSizeF chartSize(page.width(), page.height() / 2 - 20);
    int chartTop = 0;
    for (QChart *chart : {RoomCharts::billChart(pcs), RoomCharts::visitChart(pcs)}) {
        // Laid out at screen size, then scaled to the page, so its fonts keep their proportion.
        QGraphicsScene scene;
        scene.addItem(chart);
        const QRectF screenSize(0, 0, 1000, 1000 * chartSize.height() / chartSize.width());
        chart->setGeometry(screenSize);
        chart->layout()->activate();
        scene.render(&painter, QRectF(QPointF(0, chartTop), chartSize), screenSize);
        chartTop += page.height() / 2 + 20;
    }
    if (!painter.end())
        throw AppError(u"PDF のレポートを作れません"_s);
    TextFile::rewrite(path, pdf.data());
}

}
