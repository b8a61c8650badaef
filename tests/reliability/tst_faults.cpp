// Every file operation of a load and of a save is made to fail in turn, with
// each of the errors the system gives. Whatever step fails, the user sees the
// error's text, the data file on disk is the one that was there, nothing
// half-written is left beside it, and the next try saves the whole roster.

#include "IoError.h"
#include "IoFault.h"
#include "RosterFixture.h"
#include "Startup.h"

#include <QtTest>

#include <cerrno>
#include <sys/stat.h>

namespace {

const QByteArray header = "Korvendel 1.0 data file.\r\n";
const QByteArray bob = "Bob,1,555,met at the bank\xFF\r\n";
const QByteArray ann = "Ann,2,none,line one\r\nline, two\xFF\r\n";
const QByteArray cy = "Cy,5,7,\xFF\r\n";

struct Failure
{
    int errorCode;
    const char *text;
};

// Errors a disk, a quota, permissions and the system's limits give.
const Failure failures[] = {
    {ENOSPC, "Disk full"},         {EDQUOT, "Disk full"},           {EACCES, "File access denied"},
    {EROFS, "File access denied"}, {EMFILE, "Too many open files"}, {ENOENT, "File not found"},
    {EIO, "I/O error 5"},
};

QString where(long k, const Failure &failure)
{
    return QStringLiteral("operation %1 failing with %2").arg(k).arg(QString::fromLatin1(failure.text));
}

// The message `step` raised, or "<no error>" when it went through.
template<typename Step>
QByteArray errorOf(Step step)
{
    try {
        step();
    } catch (const EInOutError &error) {
        return QByteArray::fromStdString(error.message());
    }
    return "<no error>";
}

// Runs `step` with operation k failing.
template<typename Step>
QByteArray failing(long k, int errorCode, Step step)
{
    IoFault::failAt(k, errorCode);
    const QByteArray message = errorOf(step);
    IoFault::reset();
    return message;
}

// Operations one run of `step` takes, none failing.
template<typename Step>
long operationsOf(Step step)
{
    IoFault::reset();
    step();
    return IoFault::count();
}

void loadAsAtStart()
{
    openDataFile();
    writeHeaderRow();
    fillRoster();
}

} // namespace

class tst_Faults : public QObject
{
    Q_OBJECT

private slots:
    void init() { IoFault::reset(); }
    void cleanup() { IoFault::reset(); }

    void failedLoad();
    void failedSave_data();
    void failedSave();
    void failedCreate();
    void noHardLinkKeepsACopy_data();
    void noHardLinkKeepsACopy();
    void noUnnamedFileSavesThroughANamedOne_data();
    void noUnnamedFileSavesThroughANamedOne();
};

// A load that fails part-way keeps the original byte for byte before the save
// replaces it, and the save writes every record that had been read.
void tst_Faults::failedLoad()
{
    const QByteArray file = header + bob + ann + cy;
    const QByteArrayList records{bob, ann, cy};
    const long operations = [&] {
        RosterFixture roster;
        writeBytes("Pelloran.dat", file);
        return operationsOf(loadAsAtStart);
    }();
    QVERIFY(operations > 3 * records.size());

    for (long k = 1; k <= operations; ++k) {
        for (const Failure &failure : failures) {
            RosterFixture roster;
            writeBytes("Pelloran.dat", file);
            const QByteArray message = failing(k, failure.errorCode, openDataFile);
            QVERIFY2(message == failure.text, qPrintable(where(k, failure) + ": " + message));
            fillRoster();
            QVERIFY2(readBytes("Pelloran.dat") == file, qPrintable(where(k, failure)));
            QVERIFY2(filesHere() == QStringList{"Pelloran.dat"}, qPrintable(where(k, failure)));

            const QByteArray saved = errorOf(SaveDataFile);
            QVERIFY2(saved == "<no error>", qPrintable(where(k, failure) + ", the next save: " + saved));
            QVERIFY2(readBytes("Pelloran.dat.bak") == file, qPrintable(where(k, failure)));
            QByteArray expected = header;
            for (int i = 0; i < NextRow - 1; ++i) {
                expected += records.value(i, "<record not in the file>");
            }
            QVERIFY2(readBytes("Pelloran.dat") == expected, qPrintable(where(k, failure)));
            QVERIFY2(filesHere() == (QStringList{"Pelloran.dat", "Pelloran.dat.bak"}), qPrintable(where(k, failure)));
        }
    }
}

void tst_Faults::failedSave_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QByteArray>("outside"); // put there by another program after the load; null: none
    // A whole file, one cut short, and one changed from outside, whose saves
    // first keep the original.
    QTest::newRow("whole file") << header + bob << header + bob + ann + cy << QByteArray();
    QTest::newRow("damaged file") << header + bob + "An" << header + bob + ann + cy << QByteArray();
    QTest::newRow("file changed from outside") << header + bob << header + bob + ann + cy << header + cy;
}

void tst_Faults::failedSave()
{
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, saved);
    QFETCH(QByteArray, outside);
    const bool damaged = !old.endsWith("\r\n");
    const bool kept = damaged || !outside.isNull(); // what a save keeps first
    const QByteArray onDisk = outside.isNull() ? old : outside;

    // The roster the save writes: the old file's, with two records added.
    const auto prepare = [&] {
        writeBytes("Pelloran.dat", old);
        loadAsAtStart();
        addPlayer("Ann", "Guild Member", "none", "line one\r\nline, two");
        addPlayer("Cy", "P-Killer", "7", "");
        if (!outside.isNull()) {
            writeBytes("Pelloran.dat.new", outside);
            QFile::remove("Pelloran.dat");
            QFile::rename("Pelloran.dat.new", "Pelloran.dat");
        }
        return Damage.damaged == damaged;
    };
    const long operations = [&] {
        RosterFixture roster;
        return prepare() ? operationsOf(SaveDataFile) : 0;
    }();
    QVERIFY(operations >= 6);

    for (long k = 1; k <= operations; ++k) {
        for (const Failure &failure : failures) {
            RosterFixture roster;
            QVERIFY(prepare());
            const QByteArray message = failing(k, failure.errorCode, SaveDataFile);
            QVERIFY2(message == failure.text, qPrintable(where(k, failure) + ": " + message));
            QVERIFY2(readBytes("Pelloran.dat") == onDisk, qPrintable(where(k, failure)));
            // The file may be kept before the step that failed, whole.
            QStringList left = filesHere();
            if (kept && left.removeOne("Pelloran.dat.bak")) {
                QVERIFY2(readBytes("Pelloran.dat.bak") == onDisk, qPrintable(where(k, failure)));
            }
            QVERIFY2(left == QStringList{"Pelloran.dat"}, qPrintable(where(k, failure) + ": " + filesHere().join(' ')));

            const QByteArray again = errorOf(SaveDataFile);
            QVERIFY2(again == "<no error>", qPrintable(where(k, failure) + ", the next save: " + again));
            QVERIFY2(readBytes("Pelloran.dat") == saved, qPrintable(where(k, failure)));
            QStringList expectedFiles{"Pelloran.dat"};
            if (kept) {
                expectedFiles << "Pelloran.dat.bak";
                QVERIFY2(readBytes("Pelloran.dat.bak") == onDisk, qPrintable(where(k, failure)));
            }
            QVERIFY2(filesHere() == expectedFiles, qPrintable(where(k, failure) + ": " + filesHere().join(' ')));
        }
    }
}

// The file made at the first start: a failure leaves no file, so the next
// start creates it again.
void tst_Faults::failedCreate()
{
    const long operations = [] {
        RosterFixture roster;
        return operationsOf(CreateDataFile);
    }();
    QVERIFY(operations >= 4);

    for (long k = 1; k <= operations; ++k) {
        for (const Failure &failure : failures) {
            RosterFixture roster;
            const QByteArray message = failing(k, failure.errorCode, CreateDataFile);
            QVERIFY2(message == failure.text, qPrintable(where(k, failure) + ": " + message));
            QVERIFY2(filesHere().isEmpty(), qPrintable(where(k, failure) + ": " + filesHere().join(' ')));
            const QByteArray again = errorOf(CreateDataFile);
            QVERIFY2(again == "<no error>", qPrintable(where(k, failure) + ", the next try: " + again));
            QVERIFY2(readBytes("Pelloran.dat") == "Korvendel data file.\r\n", qPrintable(where(k, failure)));
            QVERIFY2(filesHere() == QStringList{"Pelloran.dat"}, qPrintable(where(k, failure)));
        }
    }
}

void tst_Faults::noHardLinkKeepsACopy_data()
{
    QTest::addColumn<int>("errorCode");
    QTest::newRow("links refused") << EPERM;
    QTest::newRow("too many links") << EMLINK;
    QTest::newRow("no links on this file system") << int(ENOTSUP);
    QTest::newRow("another device") << EXDEV;
}

// Where the file system refuses the hard link, the damaged file is copied,
// and the copy stays whole when the data file is replaced.
void tst_Faults::noHardLinkKeepsACopy()
{
    QFETCH(int, errorCode);
    RosterFixture roster;
    const QByteArray old = header + bob + "Ann,2,cut sh";
    writeBytes("Pelloran.dat", old);
    loadAsAtStart();
    QVERIFY(Damage.damaged);
    QCOMPARE(failing(1, errorCode, SaveDataFile), QByteArray("<no error>"));
    QCOMPARE(readBytes("Pelloran.dat.bak"), old);
    QCOMPARE(readBytes("Pelloran.dat"), header + bob);
    struct stat kept;
    QCOMPARE(::stat("Pelloran.dat.bak", &kept), 0);
    QCOMPARE(kept.st_nlink, nlink_t(1));
    QCOMPARE(filesHere(), (QStringList{"Pelloran.dat", "Pelloran.dat.bak"}));
}

void tst_Faults::noUnnamedFileSavesThroughANamedOne_data()
{
    QTest::addColumn<int>("errorCode");
    // What Linux answers where a file system has no unnamed files.
    QTest::newRow("not supported") << int(EOPNOTSUPP);
    QTest::newRow("a kernel without them") << EISDIR;
    QTest::newRow("refused") << EINVAL;
}

// The unnamed file refused, the save writes a named temporary file instead,
// complete, and leaves nothing beside the data file.
void tst_Faults::noUnnamedFileSavesThroughANamedOne()
{
    QFETCH(int, errorCode);
    RosterFixture roster;
    writeBytes("Pelloran.dat", header + bob);
    loadAsAtStart();
    addPlayer("Cy", "P-Killer", "7", "");
    QCOMPARE(failing(1, errorCode, SaveDataFile), QByteArray("<no error>"));
    QCOMPARE(readBytes("Pelloran.dat"), header + bob + cy);
    QCOMPARE(filesHere(), QStringList{"Pelloran.dat"});
}

QTEST_GUILESS_MAIN(tst_Faults)
#include "tst_faults.moc"
