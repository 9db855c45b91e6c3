#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

// The seat cards' PDF read as a pupil's camera reads it: one card at a time,
// rendered by poppler's pdftoppm at 150 dpi and decoded by zbar's zbarimg.
// A whole page of eight aligned codes is no camera's view, and zbar given one
// may pair the finder marks of neighbouring codes and miss one.
namespace SeatCardScan {

// The page's layout as the cards are printed: A4, margins of 10 mm, two
// columns of four cards.
constexpr double PageWidth = 595.276;
constexpr double PageHeight = 841.89;
constexpr double Margin = 28.35;
constexpr int Columns = 2;
constexpr int Rows = 4;
constexpr double Dpi = 150;

inline QByteArray run(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        qFatal("%s did not end", qPrintable(tool));
    return process.readAllStandardOutput();
}

// What each card's code holds, card by card in the order of the pages; an
// empty entry for a card whose code cannot be read, the codes joined by a
// line break where a card holds more than one.
inline QStringList codesOfCards(const QString &pdf, int cards, const QString &workFolder)
{
    const double scale = Dpi / 72;
    const double cardWidth = (PageWidth - 2 * Margin) / Columns;
    const double cardHeight = (PageHeight - 2 * Margin) / Rows;
    QStringList codes;
    for (int card = 0; card < cards; ++card) {
        const int page = card / (Columns * Rows) + 1;
        const int place = card % (Columns * Rows);
        const QString image = QDir(workFolder).filePath(QStringLiteral("card%1").arg(card));
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-gray"), QStringLiteral("-singlefile"),
             QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
             QStringLiteral("-x"), QString::number(int((Margin + (place % Columns) * cardWidth) * scale)),
             QStringLiteral("-y"), QString::number(int((Margin + (place / Columns) * cardHeight) * scale)),
             QStringLiteral("-W"), QString::number(int(cardWidth * scale)),
             QStringLiteral("-H"), QString::number(int(cardHeight * scale)), pdf, image});
        codes.append(QString::fromUtf8(run(QStringLiteral("zbarimg"),
                                           {QStringLiteral("-q"), QStringLiteral("--raw"), image + QStringLiteral(".pgm")}))
                         .trimmed());
    }
    return codes;
}

}
