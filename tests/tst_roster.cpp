/*
 * Tests the roster functions on a grid without any window. RosterFixture supplies the grid and a
 * description text, and addPlayer, deletePlayer and replacePlayer work on them together with the
 * global NextRow, the first free row. The grid has at least 7 rows and grows or shrinks with the
 * records beyond that.
 */
#include "RosterFixture.h"

#include <QtTest>

namespace {

// Numbering starts at 1 in each call, so a second call adds another P1 instead of going on from
// the last number.
void addNumbered(int count)
{
    for (int i = 1; i <= count; ++i) {
        const std::string number = std::to_string(i);
        addPlayer(std::string("P").append(number), "Friend", number, std::string("about ").append(number));
    }
}

} // namespace

class tst_Roster : public QObject
{
    Q_OBJECT

private slots:
    void categories_data();
    void categories();
    void addGrowsTheGrid();
    void deleteRules_data();
    void deleteRules();
    void deleteLastRowMovesCurrentCell();
    void replaceKeepsCounters();
};

// Names match in any case but must otherwise be exact: one trailing blank is enough to give -1.
void tst_Roster::categories_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("index");
    QTest::newRow("first") << QByteArray("Enemy") << 0;
    QTest::newRow("any case") << QByteArray("gUILD mEMBER") << 2;
    QTest::newRow("last") << QByteArray("P-Killer") << 5;
    QTest::newRow("unknown") << QByteArray("Wizard") << -1;
    QTest::newRow("empty") << QByteArray("") << -1;
    QTest::newRow("blank added") << QByteArray("NPC ") << -1;
}

void tst_Roster::categories()
{
    QFETCH(QByteArray, name);
    QFETCH(int, index);
    RosterFixture roster;
    QCOMPARE(categoryIndex(name.toStdString()), index);
    if (index >= 0) {
        QCOMPARE(QByteArray::fromStdString(categoryName(index)).toLower(), name.toLower());
    }
    // The indexes run from 0 to 5; 6 and -1 lie just outside either end and give an empty name.
    QCOMPARE(categoryName(6), std::string());
    QCOMPARE(categoryName(-1), std::string());
}

void tst_Roster::addGrowsTheGrid()
{
    RosterFixture roster;
    addPlayer("First", "Enemy", "none", "");
    QCOMPARE(rowText(*roster.grid, 1), QByteArray("First|Enemy|none|"));
    QCOMPARE(NextRow, 2);
    addNumbered(5); // six records fit the first seven rows
    QCOMPARE(roster.grid->RowCount(), 7);
    // The seventh record needs row 7, so with the header the grid has 8 rows; the eighth takes it
    // to 9.
    addNumbered(1);
    QCOMPARE(roster.grid->RowCount(), 8);
    addNumbered(1);
    QCOMPARE(roster.grid->RowCount(), 9);
    QCOMPARE(NextRow, 9);
    QCOMPARE(rowText(*roster.grid, 8), QByteArray("P1|Friend|1|about 1"));
}

// The row count after a deletion is the larger of 7 and the old number of records: 3 gives 7, 8
// gives 8.
void tst_Roster::deleteRules_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QByteArray>("movedUp");
    QTest::addColumn<QByteArray>("description");

    QTest::newRow("2 of 3") << 3 << 2 << 7 << QByteArray("P3|Friend|3|about 3") << QByteArray("about 3");
    QTest::newRow("last of 3") << 3 << 3 << 7 << QByteArray("|||") << QByteArray("");
    QTest::newRow("first of 8, grid shrinks")
        << 8 << 1 << 8 << QByteArray("P2|Friend|2|about 2") << QByteArray("about 2");
    QTest::newRow("7 records, 8 rows") << 7 << 4 << 7 << QByteArray("P5|Friend|5|about 5") << QByteArray("about 5");
}

void tst_Roster::deleteRules()
{
    QFETCH(int, records);
    QFETCH(int, row);
    QFETCH(int, rowCount);
    QFETCH(QByteArray, movedUp);
    QFETCH(QByteArray, description);

    RosterFixture roster;
    addNumbered(records);
    roster.grid->moveCurrent({1, row}, false);
    deletePlayer(row);
    QCOMPARE(NextRow, records);
    QCOMPARE(roster.grid->RowCount(), rowCount);
    QCOMPARE(rowText(*roster.grid, row), movedUp);
    // The last record's old row must be blank. With 7 or 8 records that row has left the grid and
    // must still read as empty.
    QCOMPARE(rowText(*roster.grid, records), QByteArray("|||"));
    QCOMPARE(QByteArray::fromStdString(roster.description), description);
}

void tst_Roster::deleteLastRowMovesCurrentCell()
{
    RosterFixture roster;
    addNumbered(8);
    std::vector<int> handled;
    // This handler only records rows and does not touch the description, so "about 7" below has to
    // be set by other means.
    roster.grid->onSelectCell = [&](int, int row) { handled.push_back(row); };
    roster.grid->moveCurrent({2, 8}, false);
    deletePlayer(8);
    QCOMPARE(roster.grid->RowCount(), 8);
    QCOMPARE(roster.grid->current(), (GridStore::Cell{2, 7}));
    // Row 8 comes from moveCurrent, row 7 from the deletion: the grid shrinks to rows 0 to 7 and
    // pushes the current cell up.
    QCOMPARE(handled, (std::vector<int>{8, 7}));
    QCOMPARE(roster.description, std::string("about 7"));
    QCOMPARE(NextRow, 8);
}

void tst_Roster::replaceKeepsCounters()
{
    RosterFixture roster;
    addNumbered(8);
    // An empty category is allowed, and a CR LF inside the description is kept as it is.
    replacePlayer(3, "Changed", "", "none", "line\r\nbreak");
    QCOMPARE(rowText(*roster.grid, 3), QByteArray("Changed||none|line\r\nbreak"));
    QCOMPARE(NextRow, 9);
    QCOMPARE(roster.grid->RowCount(), 9);
}

// No widgets are used here, so a plain QCoreApplication without a display is enough.
QTEST_GUILESS_MAIN(tst_Roster)
#include "tst_roster.moc"
