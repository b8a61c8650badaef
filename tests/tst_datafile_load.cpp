// What a load makes of the data file's bytes, and a save of them again.

#include "DataFileFixture.h"
#include "IoFault.h"

#include <QRandomGenerator>
#include <QtTest>

// Writes byte strings to Pelloran.dat, runs loadAndFill on them and compares the grid's cells, the
// globals NextRow, NoRecords and Damage, and the returned error text with what is expected. A
// record is a name, a category number, an ICQ number and a description, split by commas and closed
// by 0xFF and a line end. The table-driven load test covers whole, cut and odd input; the other
// two also save and require the same bytes back. Much of the state is global, so a RosterFixture
// is made before a file is written or loaded.
class tst_DataFileLoad : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so no injected fault
    // carries over from one to the next.
    void init() { IoFault::reset(); }

    void load_data();
    void load();
    void loadGrowsPastTheTable();
    void roundTrip_data();
    void roundTrip();
};

void tst_DataFileLoad::load_data()
{
    QTest::addColumn<QByteArray>("file");
    // One more than the number of records loaded, because they start at grid row 1: a file with
    // two records gives 3.
    QTest::addColumn<int>("nextRow");
    // 1 when the load yields no record, otherwise 0.
    QTest::addColumn<int>("noRecords");
    QTest::addColumn<QByteArrayList>("rows");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QByteArray>("error");

    const QByteArrayList none;
    const QByteArrayList justBob{"Bob|Friend|555|met at the bank"};
    QTest::newRow("header only") << header << 1 << 1 << none << false << QByteArray();
    QTest::newRow("create header") << QByteArray("Korvendel data file.\r\n") << 1 << 1 << none << false << QByteArray();
    QTest::newRow("one record") << header + bob << 2 << 0 << justBob << false << QByteArray();
    QTest::newRow("any header text") << "whatever it says\r\n" + bob << 2 << 0 << justBob << false << QByteArray();
    QTest::newRow("description with CR LF and commas")
        << header + "Ann,2,none,line one\r\nline, two\xFF\r\n"
        << 2 << 0 << QByteArrayList{"Ann|Guild Member|none|line one\r\nline, two"} << false << QByteArray();
    // A lone LF after 0xFF counts as a whole line end: nothing of the next name is lost and the
    // file is not damaged.
    QTest::newRow("LF-only line ends") << QByteArray("Korvendel 1.0 data file.\nBob,1,555,a\xFF\nAnn,3,9,b\xFF\n") << 3
                                       << 0 << QByteArrayList{"Bob|Friend|555|a", "Ann|NPC|9|b"} << false
                                       << QByteArray();
    // Without a line end after 0xFF, two bytes are passed over whatever they are: X and Y go, Al
    // loads whole, and the file is marked damaged.
    QTest::newRow("two bytes that are not CR LF")
        << header + "Bob,1,555,d\xFFXYAl,2,6,e\xFF\r\n"
        << 3 << 0 << QByteArrayList{"Bob|Friend|555|d", "Al|Guild Member|6|e"} << true << QByteArray();
    // The two bytes passed over here are the CR and the A of Ann, which leaves "nn". The CR that
    // ends the file does no harm by itself, as the row for it below shows.
    QTest::newRow("CR-only line ends") << header + "Bob,1,555,a\xFF\rAnn,3,9,b\xFF\r" << 3 << 0
                                       << QByteArrayList{"Bob|Friend|555|a", "nn|NPC|9|b"} << true << QByteArray();
    QTest::newRow("no line end between records")
        << header + "Bob,1,555,a\xFF" + "Ann,3,9,b\xFF\r\n"
        << 3 << 0 << QByteArrayList{"Bob|Friend|555|a", "n|NPC|9|b"} << true << QByteArray();
    QTest::newRow("no line end after the last record")
        << header + "Bob,1,555,a\xFF\r\nAnn,3,9,b\xFF" << 3 << 0 << QByteArrayList{"Bob|Friend|555|a", "Ann|NPC|9|b"}
        << false << QByteArray();
    QTest::newRow("a CR alone at the very end")
        << header + "Bob,1,555,a\xFF\r" << 2 << 0 << QByteArrayList{"Bob|Friend|555|a"} << false << QByteArray();
    // In this row and the next three the last record never reaches its 0xFF, so it is dropped
    // whole and only the damage flag tells of it.
    QTest::newRow("cut in the name") << header + bob + "An" << 2 << 0 << justBob << true << QByteArray();
    QTest::newRow("cut in the category") << header + bob + "Ann,2" << 2 << 0 << justBob << true << QByteArray();
    QTest::newRow("cut in the ICQ number") << header + bob + "Ann,2,12" << 2 << 0 << justBob << true << QByteArray();
    QTest::newRow("cut in the description")
        << header + bob + "Ann,2,12,tall" << 2 << 0 << justBob << true << QByteArray();
    QTest::newRow("stray bytes after the last record") << header + bob + "\r\n"
                                                       << 2 << 0 << justBob << true << QByteArray();
    QTest::newRow("stray bytes, no record") << header + "xyz" << 1 << 1 << none << true << QByteArray();
    // 0x1A ends the data even inside a field, so Ann is dropped. The literal is split because a
    // hex escape takes in every hex digit after it: \x1A2 would be a single escape.
    QTest::newRow("0x1A inside a field") << header + bob
            + "Ann,2,1\x1A"
              "2,x\xFF\r\n" << 2 << 0 << justBob
                                         << true << QByteArray();
    QTest::newRow("records behind a 0x1A byte") << header + bob
            + "\x1A"
              "Ann,2,none,x\xFF\r\n" << 2 << 0 << justBob
                                                << true << QByteArray();
    // As the very last byte 0x1A is a plain end mark. Anything behind it, even a second 0x1A,
    // makes the file damaged.
    QTest::newRow("a lone 0x1A at the very end") << header + bob + "\x1A" << 2 << 0 << justBob << false << QByteArray();
    QTest::newRow("two 0x1A at the end") << header + bob + "\x1A\x1A" << 2 << 0 << justBob << true << QByteArray();
    QTest::newRow("0x1A first") << QByteArray("\x1A") + header + bob << 1 << 1 << none << true << QByteArray();
    QTest::newRow("no line feed") << QByteArray("Korvendel 1.0 data file.") << 1 << 1 << none << true << QByteArray();
    QTest::newRow("empty file") << QByteArray() << 1 << 1 << none << false << QByteArray();
    // Numbers outside 0 to 5 still convert, so they give a blank category without an error or
    // damage.
    QTest::newRow("category -1 and out of range")
        << header + "Bob,-1,555,a\xFF\r\nAnn,6,9,b\xFF\r\n"
        << 3 << 0 << QByteArrayList{"Bob||555|a", "Ann||9|b"} << false << QByteArray();
    QTest::newRow("category in hex") << header + "Bob,$4,555,a\xFF\r\n"
                                     << 2 << 0 << QByteArrayList{"Bob|Origin People|555|a"} << false << QByteArray();
    // The returned error names x1, the first bad value, yet the rows after it are filled: Ann gets
    // NPC, and Cy's empty category stays blank.
    QTest::newRow("category that does not convert, fill goes on")
        << header + "Bob,x1,555,a\xFF\r\nAnn,3,9,b\xFF\r\nCy,,7,c\xFF\r\n"
        << 4 << 0 << QByteArrayList{"Bob||555|a", "Ann|NPC|9|b", "Cy||7|c"} << true
        << QByteArray("'x1' is not a valid integer value");
    QTest::newRow("empty name is shown") << header + ",0,none,nameless\xFF\r\n" + bob << 3 << 0
                                         << QByteArrayList{"|Enemy|none|nameless", "Bob|Friend|555|met at the bank"}
                                         << false << QByteArray();
    QTest::newRow("Windows-1252 bytes kept")
        << header
            + "Ren\xE9"
              ",5,\x80\x80,caf\xE9\xFF\r\n"
        << 2 << 0 << QByteArrayList{"Ren\xE9|P-Killer|\x80\x80|caf\xE9"} << false << QByteArray();
}

void tst_DataFileLoad::load()
{
    QFETCH(QByteArray, file);
    QFETCH(int, nextRow);
    QFETCH(int, noRecords);
    QFETCH(QByteArrayList, rows);
    QFETCH(bool, damaged);
    QFETCH(QByteArray, error);

    RosterFixture roster;
    writeBytes("Pelloran.dat", file);
    QCOMPARE(loadAndFill(), error);
    QCOMPARE(NextRow, nextRow);
    QCOMPARE(int(NoRecords), noRecords);
    QCOMPARE(Damage.damaged, damaged);
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rowText(*roster.grid, i + 1), rows[i]);
    }
    // The row after the last expected one must be blank, so a dropped record may not leave some of
    // its fields in the grid.
    QCOMPARE(rowText(*roster.grid, int(rows.size()) + 1), QByteArray("|||"));
    // After a fill the description shown is that of row 1, or empty when there is no record.
    QCOMPARE(roster.description, rows.isEmpty() ? std::string() : roster.grid->cell(3, 1));
}

void tst_DataFileLoad::loadGrowsPastTheTable()
{
    RosterFixture roster;
    QByteArray file = header;
    // i % 6 runs through the valid categories 0 to 5; record 150 gets 0, which is Enemy.
    for (int i = 1; i <= 150; ++i) {
        file +=
            "P" + QByteArray::number(i) + "," + QByteArray::number(i % 6) + ",n" + QByteArray::number(i) + ",d\xFF\r\n";
    }
    writeBytes("Pelloran.dat", file);
    QCOMPARE(loadAndFill(), QByteArray());
    QCOMPARE(NextRow, 151);
    // The heading row counts too, so 150 records need 151 rows.
    QCOMPARE(roster.grid->RowCount(), 151);
    QCOMPARE(rowText(*roster.grid, 150), QByteArray("P150|Enemy|n150|d"));
    SaveDataFile();
    QCOMPARE(readBytes("Pelloran.dat"), file);
}

void tst_DataFileLoad::roundTrip_data()
{
    QTest::addColumn<int>("records");
    // 6 and 7 sit on either side of the grid's smallest size, seven rows with the heading.
    for (const int records : {0, 1, 6, 7, 150, 2000}) {
        QTest::addRow("%d records", records) << records;
    }
}

void tst_DataFileLoad::roundTrip()
{
    QFETCH(int, records);
    // The seed depends only on the record count, so a failing row fails again with the same data.
    QRandomGenerator random(quint32(records) * 7919u + 1);
    // Any byte a field can carry: no comma in the first three fields, no
    // 0xFF in the description, no 0x1A anywhere.
    const auto field = [&](bool description, bool nonEmpty) {
        std::string text;
        // The upper bound is exclusive: lengths run from 0, or 1 for a name, to 11.
        const int length = int(random.bounded(nonEmpty ? 1 : 0, 12));
        while (int(text.size()) < length) {
            const char byte = char(random.bounded(256));
            // A rejected byte is drawn again, so the length stays as chosen. Commas may occur in a
            // description and 0xFF in the other fields, since neither ends the field there.
            if (byte == '\x1A' || (description ? byte == '\xFF' : byte == ',')) {
                continue;
            }
            text += byte;
        }
        return text;
    };

    std::vector<std::array<std::string, 4>> expected;
    {
        RosterFixture roster;
        for (int i = 0; i < records; ++i) {
            // Braced initialisers are evaluated left to right, so the random draws keep a fixed
            // order. The category runs from -1, which has no name, to 5.
            std::array<std::string, 4> record{field(false, true), categoryName(int(random.bounded(-1, 6))),
                                              field(false, false), field(true, false)};
            addPlayer(record[0], record[1], record[2], record[3]);
            expected.push_back(record);
        }
        SaveDataFile();
        const QByteArray saved = readBytes("Pelloran.dat");

        // Globals and grid are emptied before the second load, so that matching cells come from
        // the file and not from the addPlayer calls.
        resetGlobals();
        Title = "Korvendel";
        Version = "1.0";
        roster.grid->clear();
        DataFile.assign(DataFileName);
        QCOMPARE(loadAndFill(), QByteArray());
        QCOMPARE(Damage.damaged, false);
        QCOMPARE(NextRow, records + 1);
        // 6 records still fit the seven rows; 7 records need 8.
        QCOMPARE(roster.grid->RowCount(), std::max(7, records + 1));
        for (int i = 0; i < records; ++i) {
            for (int col = 0; col < 4; ++col) {
                QCOMPARE(roster.grid->cell(col, i + 1), expected[std::size_t(i)][std::size_t(col)]);
            }
        }
        // Saving what was loaded writes the same bytes again.
        SaveDataFile();
        QCOMPARE(readBytes("Pelloran.dat"), saved);
    }
}

QTEST_GUILESS_MAIN(tst_DataFileLoad)
#include "tst_datafile_load.moc"
