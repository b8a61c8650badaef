// Damaged data files through the program itself: korvendel starts on the
// offscreen platform in a directory holding the file, is left until it waits
// for the user (in its window or in a message box), and is ended with
// SIGTERM. It must not hang, it must tell the user what it told before
// (the message boxes it shows, from its log of them), and no record may be
// lost: the data file is
// either saved with every complete record, the original of a damaged one
// kept byte for byte in "Pelloran.dat.bak", or left as it was; nothing else
// is left behind. Permission cases run the program as the nobody user when
// the test runs as root, since root passes every permission check.

#include "BoxLog.h"
#include "ChildProcess.h"
#include "FileBytes.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Bounds for a start and for the save after SIGTERM, generous for a slow
// machine and a sanitizer build; a program past them is taken to hang.
constexpr qint64 StartBoundMs = 120000;
constexpr qint64 EndBoundMs = 120000;
// A start is over when the program has sat idle this long: in its main
// window, or in a message box that waits for the user.
constexpr qint64 IdleMs = 500;

const QByteArray header = "Korvendel 1.0 data file.\r\n";
const QByteArray bob = "Bob,1,555,met at the bank\xFF\r\n";
const QByteArray ann = "Ann,2,none,line one\r\nline, two\xFF\r\n";

enum class Kind {
    Missing,
    Regular,
    Directory,
    NoPermissions,
    WriteOnly,
    ReadOnly,
    ReadOnlyForRoot,
    InClosedDirectory, // the user's own file in a directory of root's the user may not write
    OtherUsersFile,    // the nobody user's file, 0640, saved by root
};

QByteArray manyRecords(int count)
{
    QByteArray file = header;
    for (int i = 1; i <= count; ++i) {
        file += "Player " + QByteArray::number(i) + ',' + QByteArray::number(i % 6) + ",icq " + QByteArray::number(i)
            + ",about " + QByteArray::number(i) + "\xFF\r\n";
    }
    return file;
}

QByteArray bigDescription(qsizetype bytes)
{
    const QByteArray line = "a long description, line after line\r\n";
    QByteArray text;
    text.reserve(bytes + line.size());
    while (text.size() < bytes) {
        text += line;
    }
    return header + "Big,3,none," + text + "\xFF\r\n" + bob;
}

QString lastLines(const QString &logFile)
{
    const QByteArray log = readBytes(logFile);
    return QString::fromLocal8Bit(log.right(2000));
}

} // namespace

class tst_DamagedFiles : public QObject
{
    Q_OBJECT

private slots:
    void startAndTerminate_data();
    void startAndTerminate();
};

void tst_DamagedFiles::startAndTerminate_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");  // what a save writes of it: every complete record
    QTest::addColumn<bool>("damaged");      // a save must keep the original first
    QTest::addColumn<bool>("refused");      // the user may not replace it: no save may
    QTest::addColumn<QStringList>("boxes"); // what the start-up tells the user, "title | text"

    const QString damagedBox =
        QStringLiteral("Information | Pelloran.dat could not be read whole. The file as it was is kept as "
                       "Pelloran.dat.bak; closing the program saves the roster shown here as Pelloran.dat.");
    const QString accessDenied = QStringLiteral("Korvendel | File access denied.");
    const QByteArray whole = header + bob + ann;
    const QByteArray justBob = header + bob;
    QTest::newRow("no file") << Kind::Missing << QByteArray() << header << false << false << QStringList();
    QTest::newRow("whole file") << Kind::Regular << whole << whole << false << false << QStringList();
    QTest::newRow("cut in a name") << Kind::Regular << justBob + "An" << justBob << true << false
                                   << QStringList{damagedBox};
    QTest::newRow("cut in a category") << Kind::Regular << justBob + "Ann,2" << justBob << true << false
                                       << QStringList{damagedBox};
    QTest::newRow("cut in an ICQ number")
        << Kind::Regular << justBob + "Ann,2,no" << justBob << true << false << QStringList{damagedBox};
    QTest::newRow("cut in a description") << Kind::Regular << justBob + "Ann,2,none,line one\r\nli" << justBob << true
                                          << false << QStringList{damagedBox};
    QTest::newRow("cut before the last line end")
        << Kind::Regular << whole.chopped(2) << whole << false << false << QStringList();
    QTest::newRow("cut in the header") << Kind::Regular << QByteArray("Korvendel 1.0 da") << header << true << false
                                       << QStringList{damagedBox};
    QTest::newRow("stray bytes after the last record")
        << Kind::Regular << whole + "\r\n\r\nxyz" << whole << true << false << QStringList{damagedBox};
    QTest::newRow("empty file") << Kind::Regular << QByteArray("") << header << false << false << QStringList();
    QTest::newRow("LF-only line ends") << Kind::Regular
                                       << QByteArray("Korvendel 1.0 data file.\nBob,1,555,met at the bank\xFF\n"
                                                     "Ann,2,none,line one\nline, two\xFF\n")
                                       << header + bob + "Ann,2,none,line one\nline, two\xFF\r\n"
                                       << false << false << QStringList();
    QTest::newRow("two bytes that are not CR LF after a description")
        << Kind::Regular << header + "Bob,1,555,met at the bank\xFFXY" + ann << whole << true << false
        << QStringList{damagedBox};
    QTest::newRow("0x1A inside a field") << Kind::Regular << justBob + "Ann,2,no\x1Ane,x\xFF\r\n"
                                         << justBob << true << false << QStringList{damagedBox};
    QTest::newRow("a lone 0x1A at the very end")
        << Kind::Regular << whole + "\x1A" << whole << false << false << QStringList();
    QTest::newRow("0x1A between records")
        << Kind::Regular << justBob + "\x1A" + ann << justBob << true << false << QStringList{damagedBox};
    QTest::newRow("a category that does not convert")
        << Kind::Regular << header + "Bob,one,555,met at the bank\xFF\r\n" + ann
        << header + "Bob,-1,555,met at the bank\xFF\r\n" + ann << true << false
        << QStringList{"Korvendel | 'one' is not a valid integer value.", damagedBox};
    const QByteArray big = bigDescription(50 * 1024 * 1024);
    QTest::newRow("a 50 MB description") << Kind::Regular << big << big << false << false << QStringList();
    const QByteArray many = manyRecords(100000);
    QTest::newRow("100000 records") << Kind::Regular << many << many << false << false << QStringList();
    QTest::newRow("a directory named Pelloran.dat")
        << Kind::Directory << whole << whole << false << true << QStringList{accessDenied};
    QTest::newRow("a file no one may read or write")
        << Kind::NoPermissions << whole << header << true << true << QStringList{accessDenied, damagedBox};
    QTest::newRow("a file that may be written, not read")
        << Kind::WriteOnly << whole << header << true << false << QStringList{accessDenied, damagedBox};
    QTest::newRow("a read-only file") << Kind::ReadOnly << whole << whole << false << true << QStringList();
    QTest::newRow("a read-only file, for root too")
        << Kind::ReadOnlyForRoot << whole << whole << false << true << QStringList();
    // LF line ends, so that the file must be saved, and in place the save
    // shows in the bytes: it keeps the inode.
    QTest::newRow("a file of the user's in a directory they may not write")
        << Kind::InClosedDirectory << QByteArray("Korvendel 1.0 data file.\nBob,1,555,met at the bank\xFF\n") << justBob
        << false << false << QStringList();
    QTest::newRow("another user's file, saved by root")
        << Kind::OtherUsersFile << QByteArray("Korvendel 1.0 data file.\nBob,1,555,met at the bank\xFF\n") << justBob
        << false << false << QStringList();
}

void tst_DamagedFiles::startAndTerminate()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    QFETCH(bool, damaged);
    QFETCH(bool, refused);
    QFETCH(QStringList, boxes);

    QTemporaryDir dir;
    QTemporaryDir home; // the program's home, its runtime directory, and its output
    const QString data = dir.filePath(QStringLiteral("Pelloran.dat"));
    const QString kept = dir.filePath(QStringLiteral("Pelloran.dat.bak"));
    // In a directory of that name, a file of the user's that must stay as it is.
    const QString inDirectory = data + QStringLiteral("/roster.dat");
    const QString written = kind == Kind::Directory ? inDirectory : data;
    if (kind == Kind::Directory) {
        QVERIFY(QDir().mkdir(data));
    }
    if (kind != Kind::Missing) {
        QFile out(written);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
    }
    const mode_t modes[] = {0644, 0644, 0644, 0, 0200, 0444, 0444, 0644, 0640};
    QCOMPARE(::chmod(QFile::encodeName(written).constData(), modes[int(kind)]) == 0, kind != Kind::Missing);
    // These two must be saved when the program ends, and stay their owner's.
    const bool owned = kind == Kind::InClosedDirectory || kind == Kind::OtherUsersFile;
    const uid_t owner = ::geteuid() == 0 ? 65534 : ::geteuid();
    const gid_t group = ::geteuid() == 0 ? 65534 : ::getegid();
    if (kind == Kind::OtherUsersFile && ::geteuid() != 0) {
        QSKIP("only root may give a file to another user");
    }
    if (owned) {
        QCOMPARE(::chown(QFile::encodeName(data).constData(), owner, group), 0);
    }
    if (kind == Kind::InClosedDirectory) {
        // Root's and open to all, or, without root, the user's and closed to the user too.
        ::chmod(QFile::encodeName(dir.path()).constData(), ::geteuid() == 0 ? 0755 : 0555);
    }
    QVERIFY(QDir().mkdir(home.filePath(QStringLiteral("runtime"))));
    ::chmod(QFile::encodeName(home.filePath(QStringLiteral("runtime"))).constData(), 0700);

    // The nobody user may not reach the build directory: it runs a copy.
    const bool permissions = kind == Kind::NoPermissions || kind == Kind::WriteOnly || kind == Kind::ReadOnly
        || kind == Kind::InClosedDirectory;
    QString program = QStringLiteral(KORVENDEL);
    if (permissions) {
        const QString copy = home.filePath(QStringLiteral("korvendel"));
        QVERIFY(QFile::copy(program, copy));
        program = copy;
    }
    const QString log = home.filePath(QStringLiteral("output.txt"));
    ChildProcess korvendel;
    ChildProcess::Options options;
    options.workingDir = dir.path();
    options.outputFile = log;
    options.environment = boxLogEnvironment;
    options.environment << "QT_QPA_PLATFORM=offscreen"
                        << "HOME=" + QFile::encodeName(home.path())
                        << "XDG_RUNTIME_DIR=" + QFile::encodeName(home.filePath(QStringLiteral("runtime")))
                        << "XDG_CACHE_HOME=" + QFile::encodeName(home.filePath(QStringLiteral("cache")));
    options.unprivileged = permissions;
    options.ownedDirs = {home.path()};
    if (kind != Kind::InClosedDirectory) {
        options.ownedDirs << dir.path();
    }
    struct stat before = {};
    ::stat(QFile::encodeName(written).constData(), &before);
    QVERIFY(korvendel.start({QFile::encodeName(program)}, options));

    const bool idle = korvendel.waitForIdle(StartBoundMs, IdleMs);
    if (!idle && korvendel.waitForEnd(0)) {
        QFAIL(qPrintable("the program ended by itself: " + korvendel.endText() + "\n" + lastLines(log)));
    }
    const qint64 startMs = korvendel.elapsed();
    QVERIFY2(idle, "the start did not end: the program hangs");
    const bool handlesTerm = korvendel.catches(SIGTERM);

    korvendel.signal(SIGTERM);
    const bool ended = korvendel.waitForEnd(EndBoundMs);
    const qint64 endMs = korvendel.elapsed() - startMs;
    if (!ended) {
        korvendel.signal(SIGKILL);
        korvendel.waitForEnd(10000);
    }
    qInfo("start %lld ms, end %lld ms after SIGTERM, %s", startMs, endMs, qPrintable(korvendel.endText()));
    QVERIFY2(ended, "the program did not end after SIGTERM: it hangs");
    QVERIFY2(korvendel.exitedNormally(),
             qPrintable(QStringLiteral("SIGTERM must end the program normally, but it was %1 %2\n%3")
                            .arg(korvendel.endText(),
                                 handlesTerm ? QString() : QStringLiteral("(it had no handler for SIGTERM)"),
                                 lastLines(log))));
    const QStringList shown = boxesShown(log);
    QVERIFY2(shown == boxes,
             qPrintable(QStringLiteral("the boxes shown:\n  %1\nexpected:\n  %2")
                            .arg(shown.join(QStringLiteral("\n  ")), boxes.join(QStringLiteral("\n  ")))));

    // What the user finds: the data file saved with every complete record,
    // or left as it was (a save refused, or the program told to end while
    // its start-up waited in a message box); the original of a damaged file
    // kept beside it whenever it was replaced; nothing else.
    struct stat after = {};
    ::stat(QFile::encodeName(written).constData(), &after);
    if (owned) {
        QCOMPARE(after.st_uid, owner);
        QCOMPARE(after.st_gid, group);
        QCOMPARE(after.st_mode & 07777, modes[int(kind)]);
    }
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    ::chmod(QFile::encodeName(written).constData(), 0600);
    ::chmod(QFile::encodeName(kept).constData(), 0600);
    // A save replaces the file; a file created at the first start is the
    // create header until a save replaces it.
    const QByteArray original = kind == Kind::Missing ? QByteArray("Korvendel data file.\r\n") : file;
    const QByteArray now = readBytes(written);
    // Saved in place, the file keeps its inode and shows the save in its bytes.
    const bool replaced = kind == Kind::Missing ? now != original : after.st_ino != before.st_ino || now != original;
    qInfo("the data file was %s", replaced ? "saved" : "left as it was");
    QVERIFY2(!(replaced && refused), "a file the user may not replace was replaced");
    // Without a box the program was ended in its window, where it saves: a
    // file that held the save's bytes already keeps its inode and ends it
    // cleanly, also where it may not be written; any other is replaced, or
    // refused with status 1.
    if (boxes.isEmpty()) {
        const bool mustSave = original != saved;
        QVERIFY2(replaced == (mustSave && !refused),
                 replaced ? "a file that held the save's bytes was written again" : "the roster was not saved");
        QVERIFY2(korvendel.exitCode() == (mustSave && refused ? 1 : 0), qPrintable(korvendel.endText()));
    }
    QVERIFY2(now == (replaced ? saved : original),
             qPrintable(QStringLiteral("Pelloran.dat, %1, holds %2 bytes, expected %3")
                            .arg(replaced ? "saved" : "left as it was")
                            .arg(now.size())
                            .arg((replaced ? saved : original).size())));
    QVERIFY2(!replaced || korvendel.exitCode() == 0,
             qPrintable("a failed save replaced the file: " + korvendel.endText()));
    QStringList expected{QStringLiteral("Pelloran.dat")};
    if (QFile::exists(kept)) {
        QVERIFY2(damaged, "a file that loaded whole was copied");
        QVERIFY2(readBytes(kept) == file, "the original is not kept byte for byte");
        expected << QStringLiteral("Pelloran.dat.bak");
    } else {
        QVERIFY2(!replaced || !damaged, "a damaged file was replaced without keeping the original");
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             expected);
}

QTEST_GUILESS_MAIN(tst_DamagedFiles)
#include "tst_damagedfiles.moc"
