// The data file's owner, permissions and symbolic link, as a save and a first
// start leave them.

#include "DataFileFixture.h"
#include "IoFault.h"
#include "Unprivileged.h"

#include <QtTest>

#include <sys/stat.h>

class tst_DataFileAccess : public QObject
{
    Q_OBJECT

private slots:
    void init() { IoFault::reset(); }

    void readOnlyFileRefusesSave_data();
    void readOnlyFileRefusesSave();
    void saveUnderOwnersAndModes_data();
    void saveUnderOwnersAndModes();
    void saveThroughSymbolicLink();
    void newFileFollowsUmask_data();
    void newFileFollowsUmask();
};

void tst_DataFileAccess::readOnlyFileRefusesSave_data()
{
    QTest::addColumn<bool>("asRoot");
    QTest::newRow("as an unprivileged user") << false;
    // Root passes access(), yet a file no one may write is the user's word.
    QTest::newRow("as root") << true;
}

void tst_DataFileAccess::readOnlyFileRefusesSave()
{
    QFETCH(bool, asRoot);
    RosterFixture roster;
    writeBytes("Pelloran.dat", header + bob);
    LoadDataFile();
    fillRoster();
    addPlayer("Ann", "NPC", "none", "");
    const auto save = [] {
        ::chmod("Pelloran.dat", 0444);
        try {
            SaveDataFile();
            return QByteArray("saved");
        } catch (const EInOutError &error) {
            return QByteArray::fromStdString(error.message());
        }
    };
    const QByteArray result = asRoot ? save() : runUnprivileged(roster.dir.path(), save);
    QCOMPARE(result, QByteArray("File access denied"));
    QCOMPARE(readBytes("Pelloran.dat"), header + bob);
    QCOMPARE(filesHere(), QStringList{"Pelloran.dat"});
}

void tst_DataFileAccess::saveUnderOwnersAndModes_data()
{
    QTest::addColumn<bool>("asRoot");
    QTest::addColumn<bool>("closedDirectory"); // the directory may not be written by the user
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QByteArray>("result");
    // No new file can be made beside it: the file is rewritten where it stands.
    QTest::newRow("own file, directory it may not write")
        << false << true << 0640 << header + bob << QByteArray("saved");
    // The original must be kept before it is replaced, and there is no room for it.
    QTest::newRow("damaged file, directory it may not write")
        << false << true << 0640 << header + bob + "An" << QByteArray("File access denied");
    QTest::newRow("another user's file, saved by root") << true << false << 0640 << header + bob << QByteArray("saved");
}

// A saved file keeps its owner, its group and its permissions; where only
// the file may be written, it is saved in place, and whatever cannot be
// done as it must be is refused with the old file left as it was.
void tst_DataFileAccess::saveUnderOwnersAndModes()
{
    QFETCH(bool, asRoot);
    QFETCH(bool, closedDirectory);
    QFETCH(int, mode);
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, result);
    const uid_t nobody = 65534;
    if (asRoot && ::geteuid() != 0) {
        QSKIP("only root may give a file to another user");
    }
    RosterFixture roster;
    writeBytes("Pelloran.dat", old);
    LoadDataFile();
    fillRoster();
    addPlayer("Ann", "NPC", "none", "");
    if (asRoot) {
        QCOMPARE(::chown("Pelloran.dat", nobody, nobody), 0);
    }
    struct stat before = {};
    ::stat("Pelloran.dat", &before);
    const auto save = [&] {
        ::chmod("Pelloran.dat", mode_t(mode));
        if (closedDirectory) {
            ::chmod(".", 0555);
        }
        return saveResult();
    };
    const QByteArray got = asRoot ? save() : runUnprivileged(roster.dir.path(), save);
    ::chmod(".", 0700);
    QCOMPARE(got, result);

    struct stat after = {};
    QCOMPARE(::stat("Pelloran.dat", &after), 0);
    const uid_t owner = asRoot || ::geteuid() == 0 ? nobody : ::geteuid();
    QCOMPARE(after.st_uid, owner);
    QCOMPARE(after.st_gid, gid_t(asRoot || ::geteuid() == 0 ? nobody : ::getegid()));
    QCOMPARE(after.st_mode & 07777, mode_t(mode));
    if (result == "saved") {
        QCOMPARE(readBytes("Pelloran.dat"), header + bob + "Ann,3,none,\xFF\r\n");
        QCOMPARE(after.st_ino == before.st_ino, closedDirectory);
    } else {
        QCOMPARE(readBytes("Pelloran.dat"), old);
    }
    QCOMPARE(filesHere(), QStringList{"Pelloran.dat"});
}

void tst_DataFileAccess::saveThroughSymbolicLink()
{
    RosterFixture roster;
    QDir().mkdir("real");
    writeBytes("real/roster.dat", header);
    QVERIFY(QFile::link("real/roster.dat", "Pelloran.dat"));
    ::chmod("real/roster.dat", 0640);
    addPlayer("Bob", "Friend", "555", "met at the bank");
    SaveDataFile();
    QCOMPARE(QFileInfo("Pelloran.dat").symLinkTarget(), QFileInfo("real/roster.dat").absoluteFilePath());
    QCOMPARE(readBytes("real/roster.dat"), header + bob);
    QCOMPARE(QFile::permissions("real/roster.dat"),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
}

void tst_DataFileAccess::newFileFollowsUmask_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("mode");
    QTest::newRow("umask 022") << 022 << 0644;
    QTest::newRow("umask 077, a private roster") << 077 << 0600;
    QTest::newRow("umask 002, a group's roster") << 002 << 0664;
}

// The roster a first start creates is as private as the user's other files.
void tst_DataFileAccess::newFileFollowsUmask()
{
    QFETCH(int, mask);
    QFETCH(int, mode);
    RosterFixture roster;
    const mode_t before = ::umask(mode_t(mask));
    const auto restore = qScopeGuard([&] { ::umask(before); });
    openDataFile();
    struct stat info = {};
    QCOMPARE(::stat("Pelloran.dat", &info), 0);
    QCOMPARE(int(info.st_mode & 07777), mode);
}

QTEST_GUILESS_MAIN(tst_DataFileAccess)
#include "tst_datafile_access.moc"
