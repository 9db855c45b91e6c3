// A PC's activity log as the teacher's overview reads it: the file cut into
// lines, the PC's visits, typed values and bill, and its row of the CSV.

#include "FuzzInput.h"

#include "platform/TextFile.h"
#include "room/OverviewCsv.h"
#include "room/OverviewTable.h"
#include "room/PcOverview.h"
#include "room/PcTally.h"

#include <numeric>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView content = bytesOf(data, size);
    // A line ends at LF, losing a CR before it; the rest after the last LF
    // is a line as it is.
    const QList<QByteArrayView> views = TextFile::linesOf(content);
    const bool unended = !content.isEmpty() && !content.endsWith('\n');
    require(views.size() == content.count('\n') + (unended ? 1 : 0), "a line for every LF, and one for the rest");
    QList<QByteArray> lines;
    for (const QByteArrayView line : views) {
        require(!line.contains('\n'), "a line holds no LF");
        const QByteArrayView after = content.sliced(line.data() - content.data() + line.size());
        require(after.isEmpty() || after.startsWith('\n') || after.startsWith("\r\n"), "a line ends at LF or CR LF");
        require(!(after.startsWith('\n') && line.endsWith('\r')), "a line ending at CR LF loses its CR");
        lines.append(line.toByteArray());
    }

    const PcOverview pc = pcOverview(u"PC01"_s, lines);
    const qint64 visits = std::accumulate(pc.visits.begin(), pc.visits.end(), qint64(0));
    require(visits <= lines.size(), "a line is one visit at most");
    const TypedData &typed = pc.typed;
    const qsizetype typedValues = typed.names.size() + typed.birthdays.size() + typed.mailAddresses.size()
        + typed.phoneNumbers.size() + typed.namePairs.size();
    require(typedValues <= pc.visitsOf(VisitKind::Fortune), "a typed value comes from a fortune's visit");
    require(pc.billYen >= 0, "a bill is never negative");

    const QStringList texts = OverviewTable::texts(pc);
    require(texts.size() == OverviewColumnCount, "a row has a text for every column");
    for (const QString &text : texts) {
        const QString cell = csvCell(text);
        const QString shown = cell.startsWith(u'"') ? cell.sliced(1) : cell;
        require(shown.isEmpty() || !u"=+-@\t\r"_s.contains(shown.front()), "no CSV cell starts like a formula");
    }
    const QByteArray csv = overviewCsv({pc}, ByteOrderMark::Without);
    require(csv.startsWith(OverviewTable::headers().first().toUtf8()) && csv.endsWith("\r\n"),
            "the CSV is the header row and rows ending in CR LF");
    return 0;
}
