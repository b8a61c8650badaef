// The data file as a start opens it: created when missing, with what a save
// cut short left beside it removed.

#include "DataFileFixture.h"
#include "IoFault.h"

#include <QtTest>

class tst_DataFileStartup : public QObject
{
    Q_OBJECT

private slots:
    void init() { IoFault::reset(); }

    void createWritesItsOwnHeader();
    void startupRemovesOnlyLeftovers_data();
    void startupRemovesOnlyLeftovers();
    void startupCreatesMissingFile();
};

void tst_DataFileStartup::createWritesItsOwnHeader()
{
    RosterFixture roster;
    CreateDataFile();
    QCOMPARE(readBytes("Pelloran.dat"), QByteArray("Korvendel data file.\r\n"));
    QCOMPARE(NextRow, 0);
    QCOMPARE(int(NoRecords), 0);
}

void tst_DataFileStartup::startupRemovesOnlyLeftovers_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("beside the data file") << false;
    QTest::newRow("beside a symbolic link's target") << true;
}

// A save killed between its link and its rename leaves its content under
// the replaced file's name, ".~" and six letters or digits; the next start
// removes those names and no other, however alike: an editor's numbered
// backups and the user's own files stay.
void tst_DataFileStartup::startupRemovesOnlyLeftovers()
{
    QFETCH(bool, throughLink);
    RosterFixture roster;
    QString file = QStringLiteral("Pelloran.dat");
    if (throughLink) {
        QDir().mkdir("real");
        file = QStringLiteral("real/roster.dat");
        QVERIFY(QFile::link(file, "Pelloran.dat"));
    }
    writeBytes(file, header + bob);
    const QStringList leftovers{".~Ab3xY9", ".~000000", ".~zzzzzz"};
    const QStringList kept{".~1~", ".~10000~", ".~Ab3xY", ".~Ab3xY9z", ".~Ab-xY9", ".bak", "~"};
    for (const QString &ending : leftovers + kept) {
        writeBytes(file + ending, "a file of the user's");
    }
    setProgramStrings();
    openDataFile();
    fillRoster();
    QCOMPARE(rowText(*roster.grid, 1), QByteArray("Bob|Friend|555|met at the bank"));

    const QFileInfo target(file);
    QStringList expected{target.fileName()};
    for (const QString &ending : kept) {
        expected << target.fileName() + ending;
    }
    QStringList left = QDir(target.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    expected.sort();
    left.sort();
    QCOMPARE(left, expected);
}

void tst_DataFileStartup::startupCreatesMissingFile()
{
    RosterFixture roster;
    resetGlobals();
    setProgramStrings();
    openDataFile();
    writeHeaderRow();
    QCOMPARE(readBytes("Pelloran.dat"), QByteArray("Korvendel data file.\r\n"));
    QCOMPARE(rowText(*roster.grid, 0), QByteArray("Players Name|Genre|ICQ Number|Description"));
    QCOMPARE(NextRow, 0);

    QDir().remove("Pelloran.dat");
    QDir().mkdir("Pelloran.dat"); // a directory of that name is no data file
    try {
        openDataFile();
        QFAIL("a directory was taken for the data file");
    } catch (const EInOutError &error) {
        QCOMPARE(error.message(), std::string("File access denied"));
    }
}

QTEST_GUILESS_MAIN(tst_DataFileStartup)
#include "tst_datafile_startup.moc"
