// The teacher's page and the desktop desk on one room: where both show the
// class overview, every cell says the same, in the same colour and with the
// same alignment, and the legend names the same levels and rules. The page
// draws what the server sends it (OverviewJson), so that is compared with
// what the desk's table model shows.

#include "RoomFixture.h"

#include "desk/OverviewModel.h"
#include "desk/RiskLegend.h"
#include "room/RoomFollower.h"
#include "teacherweb/OverviewJson.h"

#include <QBrush>
#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

class DeskPageTest : public QObject
{
    Q_OBJECT

private slots:
    void pageShowsWhatTheDeskShows();
};

void DeskPageTest::pageShowsWhatTheDeskShows()
{
    TestRoom room(TestRoom::Start::SampleClassroom);
    // Every kind of cell: counts, typed values past the shown ten, both
    // levels, a bill, text that looks like markup, a PC known by its mail.
    for (int index = 0; index < 12; ++index)
        room.log(u"PC01"_s, u"姓名占い"_s, u"名前%1"_s.arg(index), u"2026/12/14 9:%1:00"_s.arg(30 + index));
    room.log(u"PC01"_s, u"アダルトサイト"_s, u"はい"_s);
    room.log(u"PC02"_s, u"アダルトサイト"_s, u"いいえ"_s);
    room.log(u"PC02"_s, u"電話番号占い"_s, u"<b>090-1111-2222</b>"_s);
    room.log(u"PC02"_s, u"掲示板"_s);
    room.log(u"PC03"_s, u"中学校公民"_s);
    room.log(u"PC03"_s, u"メール送信"_s);
    room.write(u"mail_box/log_PC04.dat"_s, "\r\n");

    RoomFollower follower(Room::open(room.root()));
    const RoomReading reading = follower.readOverview();
    QCOMPARE(reading.problems, QStringList());
    QCOMPARE(reading.pcs.size(), 4);
    OverviewModel desk;
    desk.setPcs(reading.pcs);

    const QJsonObject table = OverviewJson::table();
    const QJsonArray columns = table.value(u"columns"_s).toArray();
    QCOMPARE(columns.size(), desk.columnCount());
    QMap<QString, QString> colours;
    for (const QJsonValue &level : table.value(u"levels"_s).toArray()) {
        colours.insert(level[u"risk"_s].toString(), level[u"colour"_s].toString());
        QVERIFY(RiskLegend::text().contains(level[u"name"_s].toString()));
        QVERIFY(RiskLegend::text().contains(level[u"rules"_s].toString().toHtmlEscaped()));
        QVERIFY(RiskLegend::text().contains(level[u"colour"_s].toString()));
    }
    QCOMPARE(colours.size(), 2);
    for (int column = 0; column < desk.columnCount(); ++column)
        QCOMPARE(columns[column][u"header"_s].toString(), desk.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());

    int risky = 0;
    for (int line = 0; line < desk.rowCount(); ++line) {
        const QJsonObject row = OverviewJson::row(reading.pcs[line]);
        QCOMPARE(row.value(u"name"_s).toString(), desk.index(line, 0).data().toString());
        const QJsonArray cells = row.value(u"cells"_s).toArray();
        QCOMPARE(cells.size(), desk.columnCount());
        for (int column = 0; column < desk.columnCount(); ++column) {
            const QModelIndex cell = desk.index(line, column);
            const QString where = u"%1, %2"_s.arg(row.value(u"name"_s).toString(), columns[column][u"header"_s].toString());
            QVERIFY2(cells[column][u"text"_s].toString() == cell.data().toString(), qPrintable(where));
            const QVariant background = cell.data(Qt::BackgroundRole);
            const QString risk = cells[column][u"risk"_s].toString();
            QVERIFY2(background.isValid() == !risk.isEmpty(), qPrintable(where));
            if (background.isValid()) {
                ++risky;
                QCOMPARE(background.value<QBrush>().color().name(), colours.value(risk));
            }
            const bool right = cell.data(Qt::TextAlignmentRole).isValid()
                            && (cell.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
            QVERIFY2(right == columns[column][u"number"_s].toBool(), qPrintable(where));
        }
    }
    // Danger (PC01's names and はい, PC02's phone number) and caution (PC02's いいえ).
    QVERIFY(risky >= 4);
    // A list of typed values cut where the desk cuts it.
    QVERIFY(desk.index(0, int(OverviewColumn::TypedNames)).data().toString().endsWith(u"ほか 2 件"_s));
}

QTEST_GUILESS_MAIN(DeskPageTest)
#include "tst_deskpage.moc"
