// Before a save replaces a file that holds what the grid does not (a damaged
// file, another program's version), it keeps that file under a name of its own.

#include "DataFileFixture.h"
#include "IoFault.h"

#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

class tst_DataFileKeep : public QObject
{
    Q_OBJECT

private slots:
    void init() { IoFault::reset(); }

    void damagedFileIsKeptBeforeSave();
    void outsideChangeIsKept_data();
    void outsideChangeIsKept();
    void copyKeptWithoutHardLinks_data();
    void copyKeptWithoutHardLinks();
    void keepingFailsSoSaveFails();
    void createdFileChangedOutsideIsKept();
};

void tst_DataFileKeep::damagedFileIsKeptBeforeSave()
{
    RosterFixture roster;
    const QByteArray damaged = header + bob + "Ann,2,cut sh";
    writeBytes("Pelloran.dat", damaged);
    writeBytes("Pelloran.dat.bak", "an older backup of the user's");
    LoadDataFile();
    fillRoster();
    QVERIFY(Damage.damaged);
    QCOMPARE(keepDamagedFile(), std::string("Pelloran.dat.bak2"));
    SaveDataFile();
    QCOMPARE(readBytes("Pelloran.dat"), header + bob);
    QCOMPARE(readBytes("Pelloran.dat.bak2"), damaged);
    QCOMPARE(readBytes("Pelloran.dat.bak"), QByteArray("an older backup of the user's"));
    SaveDataFile(); // kept once: a later save keeps nothing more
    QCOMPARE(filesHere(), (QStringList{"Pelloran.dat", "Pelloran.dat.bak", "Pelloran.dat.bak2"}));
}

void tst_DataFileKeep::outsideChangeIsKept_data()
{
    QTest::addColumn<QByteArray>("outside"); // what another program leaves; <missing>: it removes the file
    QTest::addColumn<bool>("inPlace");       // written into the same file, not replacing it
    QTest::addColumn<bool>("throughLink");   // Pelloran.dat is a symbolic link; the target is changed
    const QByteArray edited = header + bob + "Ed,3,1,typed by hand\xFF\r\n";
    // The saved file's size: only the time stamp tells.
    const QByteArray sameSize = header + "Rob,1,555,met at the bank\xFF\r\nAnn,3,none,\xFF\r\n";
    QTest::newRow("replaced by an editor") << edited << false << false;
    QTest::newRow("rewritten in place, same size") << sameSize << true << false;
    QTest::newRow("restored from a backup") << QByteArray(header) << false << false;
    QTest::newRow("removed") << QByteArray("<missing>") << false << false;
    QTest::newRow("link's target replaced by an editor") << edited << false << true;
    QTest::newRow("link's target rewritten in place, same size") << sameSize << true << true;
}

// Another program changes the file while the roster is open: the save keeps
// that version byte for byte before it writes the grid, and says under
// which name; a file that is gone is simply written.
void tst_DataFileKeep::outsideChangeIsKept()
{
    QFETCH(QByteArray, outside);
    QFETCH(bool, inPlace);
    QFETCH(bool, throughLink);
    RosterFixture roster;
    QString changed = QStringLiteral("Pelloran.dat");
    if (throughLink) {
        QDir().mkdir("real");
        changed = QStringLiteral("real/roster.dat");
        QVERIFY(QFile::link(changed, "Pelloran.dat"));
    }
    writeBytes(changed, header + bob);
    LoadDataFile();
    fillRoster();
    addPlayer("Ann", "NPC", "none", "");
    const QByteArray grid = header + bob + "Ann,3,none,\xFF\r\n";
    QCOMPARE(SaveDataFile(), std::string()); // its own save is no outside change
    addPlayer("Cy", "Enemy", "7", "");
    const QByteArray next = grid + "Cy,0,7,\xFF\r\n";

    const QByteArray name = QFile::encodeName(changed);
    const bool removed = outside == "<missing>";
    if (removed) {
        QVERIFY(QFile::remove(changed));
    } else if (inPlace) {
        struct stat saved = {};
        QCOMPARE(::stat(name.constData(), &saved), 0);
        QFile file(changed);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.write(outside) == outside.size());
        file.close();
        // Within the second of the save, as a quick edit after it is: only
        // the nanoseconds tell, which a coarse clock tick would not.
        timespec stamp = saved.st_mtim;
        stamp.tv_nsec = (stamp.tv_nsec + 1) % 1000000000;
        const timespec times[2] = {stamp, stamp};
        QCOMPARE(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
    } else {
        writeBytes(changed + ".new", outside);
        QVERIFY(::rename((name + ".new").constData(), name.constData()) == 0);
    }
    const std::string keptAs = SaveDataFile();
    QCOMPARE(readBytes(changed), next);
    if (removed) {
        QCOMPARE(keptAs, std::string());
        QCOMPARE(filesHere(), QStringList{"Pelloran.dat"});
    } else {
        QCOMPARE(keptAs, std::string("Pelloran.dat.bak"));
        QCOMPARE(readBytes("Pelloran.dat.bak"), outside);
    }
    // The save's own file is the one it knows: the next save keeps nothing.
    QCOMPARE(SaveDataFile(), std::string());
    const QStringList left = removed ? QStringList{"Pelloran.dat"} : QStringList{"Pelloran.dat", "Pelloran.dat.bak"};
    QCOMPARE(filesHere(), left);
}

void tst_DataFileKeep::copyKeptWithoutHardLinks_data()
{
    QTest::addColumn<int>("mode");           // the outside version's permissions
    QTest::addColumn<int>("descriptionKiB"); // the size of its one description
    QTest::addColumn<bool>("diskFull");      // the copy meets a full disk half-way
    QTest::newRow("a private roster") << 0600 << 1 << false;
    QTest::newRow("a group's roster") << 0640 << 1 << false;
    QTest::newRow("disk full half-way through the copy") << 0644 << 300 << true;
}

// Where the file system has no hard links (FAT, many shares), the outside
// version is kept as a copy: as private as the original, and never half of it.
void tst_DataFileKeep::copyKeptWithoutHardLinks()
{
    QFETCH(int, mode);
    QFETCH(int, descriptionKiB);
    QFETCH(bool, diskFull);
    RosterFixture roster;
    writeBytes("Pelloran.dat", header + bob);
    LoadDataFile();
    fillRoster();
    addPlayer("Ann", "NPC", "none", "");
    const QByteArray outside = header + "Ed,3,1," + QByteArray(descriptionKiB * 1024, 'e') + "\xFF\r\n";
    writeBytes("Pelloran.dat.new", outside);
    QCOMPARE(::chmod("Pelloran.dat.new", mode_t(mode)), 0);
    QCOMPARE(::rename("Pelloran.dat.new", "Pelloran.dat"), 0);
    struct stat original = {};
    QCOMPARE(::stat("Pelloran.dat", &original), 0);

    rlimit limit;
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit before = limit;
    if (diskFull) {
        limit.rlim_cur = 64 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    IoFault::failAt(1, EPERM); // the hard link that would keep it
    QByteArray message;
    try {
        SaveDataFile();
    } catch (const EInOutError &error) {
        message = QByteArray::fromStdString(error.message());
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    if (diskFull) {
        QCOMPARE(message, QByteArray("Disk full"));
        QCOMPARE(filesHere(), QStringList{"Pelloran.dat"});
        QCOMPARE(readBytes("Pelloran.dat"), outside);
        IoFault::failAt(1, EPERM); // the next try, with room, keeps it whole
        SaveDataFile();
    } else {
        QCOMPARE(message, QByteArray());
    }

    QCOMPARE(readBytes("Pelloran.dat.bak"), outside);
    QCOMPARE(readBytes("Pelloran.dat"), header + bob + "Ann,3,none,\xFF\r\n");
    struct stat kept = {};
    QCOMPARE(::stat("Pelloran.dat.bak", &kept), 0);
    QVERIFY2(kept.st_ino != original.st_ino, "the outside version was linked, not copied");
    QCOMPARE(int(kept.st_mode & 07777), mode);
}

void tst_DataFileKeep::keepingFailsSoSaveFails()
{
    RosterFixture roster;
    const QByteArray damaged = header + "Bob,zz,555,x\xFF\r\n";
    writeBytes("Pelloran.dat", damaged);
    LoadDataFile();
    QVERIFY_THROWS_EXCEPTION(EConvertError, fillRoster());
    IoFault::failAt(1, EACCES); // the link that keeps the original
    try {
        SaveDataFile();
        QFAIL("the save went on without keeping the damaged file");
    } catch (const EInOutError &error) {
        QCOMPARE(error.message(), std::string("File access denied"));
    }
    QCOMPARE(readBytes("Pelloran.dat"), damaged);
    QCOMPARE(filesHere(), QStringList{"Pelloran.dat"});
    SaveDataFile();
    QCOMPARE(readBytes("Pelloran.dat.bak"), damaged);
    QCOMPARE(readBytes("Pelloran.dat"), header + "Bob,-1,555,x\xFF\r\n");
}

// The file a first start creates is known as the one it loaded would be:
// another program's version put there before the close is kept.
void tst_DataFileKeep::createdFileChangedOutsideIsKept()
{
    RosterFixture roster;
    setProgramStrings();
    openDataFile();
    addPlayer("Bob", "Friend", "555", "met at the bank");
    const QByteArray outside = header + "Ed,3,1,typed by hand\xFF\r\n";
    writeBytes("Pelloran.dat.new", outside);
    QCOMPARE(::rename("Pelloran.dat.new", "Pelloran.dat"), 0);
    QCOMPARE(SaveDataFile(), std::string("Pelloran.dat.bak"));
    QCOMPARE(readBytes("Pelloran.dat.bak"), outside);
    QCOMPARE(readBytes("Pelloran.dat"), header + bob);
}

QTEST_GUILESS_MAIN(tst_DataFileKeep)
#include "tst_datafile_keep.moc"
