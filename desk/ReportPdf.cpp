#include "desk/ReportPdf.h"

#include "desk/RiskLegend.h"
#include "desk/RoomCharts.h"
#include "platform/AppError.h"
#include "room/OverviewTable.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QDateTime>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace {

constexpr int Resolution = 300;

// Lays the overview out as a grid that fills the page's width, page after page.
class TablePrinter
{
public:
    TablePrinter(QPdfWriter &writer, QPainter &painter)
        : m_writer(writer), m_painter(painter), m_page(painter.viewport())
    {
        m_font = QFont(u"Noto Sans CJK JP"_s);
        m_font.setPixelSize(m_page.width() / 105);
        m_lineHeight = QFontMetrics(m_font).height();
        m_columnWidth = qreal(m_page.width()) / OverviewColumnCount;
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
        printRow(OverviewTable::headers(), {}, true);
        for (const PcOverview &pc : pcs) {
            if (m_top + heightOf(OverviewTable::shownTexts(pc), false) > m_page.height()) {
                m_writer.newPage();
                m_top = 0;
                printRow(OverviewTable::headers(), {}, true);
            }
            QList<Risk> risks;
            for (int column = 0; column < OverviewColumnCount; ++column)
                risks.append(OverviewTable::risk(pc, OverviewColumn(column)));
            printRow(OverviewTable::shownTexts(pc), risks, false);
        }
    }

private:
    void printRow(const QStringList &cells, const QList<Risk> &risks, bool header)
    {
        m_painter.setFont(fontFor(header));
        const int height = heightOf(cells, header);
        for (int column = 0; column < cells.size(); ++column) {
            const QRectF cell(column * m_columnWidth, m_top, m_columnWidth, height);
            m_painter.fillRect(cell, header ? QColor(0xe8, 0xe8, 0xe8) : RiskLegend::colour(risks.at(column)));
            m_painter.drawRect(cell);
            m_painter.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextWordWrap, cells.at(column));
        }
        m_top += height;
    }

    QFont fontFor(bool header) const
    {
        QFont font = m_font;
        font.setBold(header);
        return font;
    }

    // As high as its tallest cell, its text wrapped to the column.
    int heightOf(const QStringList &cells, bool header) const
    {
        const QFontMetrics metrics(fontFor(header), &m_writer);
        int lines = m_lineHeight;
        for (const QString &cell : cells)
            lines = std::max(lines, metrics.boundingRect(QRect(0, 0, int(m_columnWidth) - 8, 100000),
                                                         Qt::AlignCenter | Qt::TextWordWrap, cell).height());
        return lines + m_lineHeight / 2;
    }

    QPdfWriter &m_writer;
    QPainter &m_painter;
    QRect m_page;
    QFont m_font;
    int m_lineHeight;
    qreal m_columnWidth;
    int m_top = 0;
};

}

namespace ReportPdf {

void write(const QString &path, const QString &roomName, const QList<PcOverview> &pcs)
{
    QPdfWriter writer(path);
    writer.setResolution(Resolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12)));
    writer.setTitle(u"授業のまとめ"_s);
    writer.setCreator(u"TavoroTeacher"_s);
    QPainter painter;
    if (!painter.begin(&writer))
        throw AppError(u"ファイル \"%1\" に書き込めません"_s.arg(QFileInfo(path).absoluteFilePath()));
    TablePrinter table(writer, painter);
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
        throw AppError(u"ファイル \"%1\" に書き込めません"_s.arg(QFileInfo(path).absoluteFilePath()));
}

}
