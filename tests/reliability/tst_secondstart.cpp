// One roster, one window, through the program itself: korvendel runs on the
// offscreen platform in a directory; a second start there, by the same path
// or through a symbolic link, must end at once without touching the data
// file, so it never holds a grid that its close would write over the first
// window's records. The claim dies with its process: a start after SIGKILL
// runs. Another directory is another roster, and both run side by side. The
// claim is found by a window of an earlier version too.

#include "SecondStartFixture.h"

#include <QCryptographicHash>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class tst_SecondStart : public QObject
{
    Q_OBJECT

private slots:
    void secondStartEnds_data();
    void secondStartEnds();
    void unansweredSecondStartTellsAndEnds_data();
    void unansweredSecondStartTellsAndEnds();
    void startAfterKillRuns();
    void claimWithoutARuntimeDirectory();
    void twoDirectoriesRunSideBySide();
};

void tst_SecondStart::secondStartEnds_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("the same path") << false;
    QTest::newRow("through a symbolic link to the directory") << true;
}

void tst_SecondStart::secondStartEnds()
{
    QFETCH(bool, throughLink);
    QTemporaryDir dir;
    QTemporaryDir place; // holds the link, outside the roster's directory
    const std::unique_ptr<QTemporaryDir> home(privateHome());
    writeBytes(dir.filePath(QStringLiteral("Pelloran.dat")), roster);
    QString secondPath = dir.path();
    if (throughLink) {
        secondPath = place.filePath(QStringLiteral("roster"));
        QVERIFY(QFile::link(dir.path(), secondPath));
    }

    Korvendel first(dir.path(), *home);
    QVERIFY(first.started());
    QVERIFY2(first.waitForIdle(StartBoundMs, IdleMs), qPrintable(first.endText()));
    const Snapshot before(dir.path());

    // Its player would be saved over the first window's: it opens no grid.
    Korvendel second(secondPath, *home);
    QVERIFY(second.started());
    QVERIFY2(second.waitForEnd(UnansweredMs),
             "the second start did not end at once: a window of its own, or no answer from the first");
    QVERIFY2(second.exitedNormally() && second.exitCode() == 0, qPrintable(second.endText()));
    QVERIFY2(Snapshot(dir.path()) == before, "the second start touched the data file");

    QVERIFY2(first.running(), "the first window ended");
    QVERIFY(first.terminate());
    QVERIFY2(Snapshot(dir.path()).inode != before.inode, "the first window did not save");
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("Pelloran.dat"))), saved);
}

// The holder of the roster cannot answer: the second start waits in its
// message box, not in a window of its own, and ends as told without touching
// the file. The holder is a stopped window, or a window of an earlier
// Korvendel still open after an update, which holds the roster by a lock
// named from the first half of the SHA-256 of the directory's real path.
void tst_SecondStart::unansweredSecondStartTellsAndEnds_data()
{
    QTest::addColumn<bool>("earlierVersion");
    QTest::newRow("stopped window") << false;
    QTest::newRow("earlier version's lock") << true;
}

void tst_SecondStart::unansweredSecondStartTellsAndEnds()
{
    QFETCH(bool, earlierVersion);
    QTemporaryDir dir;
    const std::unique_ptr<QTemporaryDir> home(privateHome());
    writeBytes(dir.filePath(QStringLiteral("Pelloran.dat")), roster);
    std::unique_ptr<Korvendel> first;
    int lock = -1;
    if (earlierVersion) {
        const QByteArray digest =
            QCryptographicHash::hash(QFile::encodeName(QDir(dir.path()).canonicalPath()), QCryptographicHash::Sha256);
        const QByteArray name = QFile::encodeName(home->path()) + "/korvendel-" + digest.toHex().left(32) + ".lock";
        lock = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(lock >= 0);
        QCOMPARE(::flock(lock, LOCK_EX | LOCK_NB), 0);
    } else {
        first = std::make_unique<Korvendel>(dir.path(), *home);
        QVERIFY(first->started());
        QVERIFY2(first->waitForIdle(StartBoundMs, IdleMs), qPrintable(first->endText()));
        first->signal(SIGSTOP);
    }
    const Snapshot before(dir.path());

    Korvendel second(dir.path(), *home);
    QVERIFY(second.started());
    QVERIFY2(!second.waitForEnd(UnansweredMs), qPrintable("it did not wait for the user: " + second.endText()));
    QVERIFY2(second.waitForIdle(StartBoundMs, IdleMs), qPrintable(second.endText()));
    QVERIFY(second.terminate());
    QVERIFY2(Snapshot(dir.path()) == before, "the second start touched the data file");
    QCOMPARE(boxesShown(second.output()),
             QStringList{"Information | The roster in " + QDir(dir.path()).canonicalPath()
                         + " is already open in another Korvendel window."});

    if (earlierVersion) {
        ::close(lock);
    } else {
        first->signal(SIGCONT);
        QVERIFY(first->terminate());
    }
}

void tst_SecondStart::startAfterKillRuns()
{
    QTemporaryDir dir;
    const std::unique_ptr<QTemporaryDir> home(privateHome());
    writeBytes(dir.filePath(QStringLiteral("Pelloran.dat")), roster);
    {
        Korvendel killed(dir.path(), *home);
        QVERIFY(killed.started());
        QVERIFY2(killed.waitForIdle(StartBoundMs, IdleMs), qPrintable(killed.endText()));
        killed.signal(SIGKILL);
        QVERIFY(killed.waitForEnd(EndBoundMs));
    }
    const Snapshot before(dir.path());
    Korvendel next(dir.path(), *home);
    QVERIFY(next.started());
    QVERIFY2(next.waitForIdle(StartBoundMs, IdleMs), qPrintable("the start after a kill: " + next.endText()));
    QVERIFY2(!next.waitForEnd(UnansweredMs), qPrintable("the start after a kill ended: " + next.endText()));
    // Its window answers where the killed one did: a later start finds it.
    Korvendel later(dir.path(), *home);
    QVERIFY(later.started());
    QVERIFY2(later.waitForEnd(UnansweredMs), "a later start found no window to bring forward");
    QVERIFY(next.terminate());
    // Saved at the end: it ran its window, not a message box.
    QVERIFY2(Snapshot(dir.path()).inode != before.inode, "the start after a kill opened no window");
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("Pelloran.dat"))), saved);
}

// No runtime directory in the session: the claim is kept in one of the
// user's own in the temporary directory, and still holds.
void tst_SecondStart::claimWithoutARuntimeDirectory()
{
    QTemporaryDir dir;
    const std::unique_ptr<QTemporaryDir> home(privateHome());
    QTemporaryDir temporary;
    writeBytes(dir.filePath(QStringLiteral("Pelloran.dat")), roster);
    const QByteArrayList environment{"XDG_RUNTIME_DIR=", "TMPDIR=" + QFile::encodeName(temporary.path())};
    Korvendel first(dir.path(), *home, environment);
    QVERIFY(first.started());
    QVERIFY2(first.waitForIdle(StartBoundMs, IdleMs), qPrintable(first.endText()));
    const Snapshot before(dir.path());
    Korvendel second(dir.path(), *home, environment);
    QVERIFY(second.started());
    QVERIFY2(second.waitForEnd(UnansweredMs), "the second start did not end at once");
    QVERIFY2(second.exitedNormally() && second.exitCode() == 0, qPrintable(second.endText()));
    QVERIFY2(Snapshot(dir.path()) == before, "the second start touched the data file");
    QVERIFY(first.terminate());
    QVERIFY2(Snapshot(dir.path()).inode != before.inode, "the first window did not save");
}

void tst_SecondStart::twoDirectoriesRunSideBySide()
{
    QTemporaryDir one;
    QTemporaryDir two;
    const std::unique_ptr<QTemporaryDir> home(privateHome());
    writeBytes(one.filePath(QStringLiteral("Pelloran.dat")), roster);
    const Snapshot before(one.path());
    Korvendel first(one.path(), *home);
    Korvendel second(two.path(), *home);
    QVERIFY(first.started() && second.started());
    QVERIFY2(first.waitForIdle(StartBoundMs, IdleMs), qPrintable(first.endText()));
    QVERIFY2(second.waitForIdle(StartBoundMs, IdleMs), qPrintable(second.endText()));
    QVERIFY2(!second.waitForEnd(UnansweredMs), qPrintable("the second roster's window ended: " + second.endText()));
    QVERIFY(first.running());
    QVERIFY(first.terminate());
    QVERIFY(second.terminate());
    // Both saved at the end: both ran their windows.
    QVERIFY2(Snapshot(one.path()).inode != before.inode, "the first roster's window did not run");
    QCOMPARE(readBytes(one.filePath(QStringLiteral("Pelloran.dat"))), saved);
    QCOMPARE(readBytes(two.filePath(QStringLiteral("Pelloran.dat"))), QByteArray("Korvendel 1.0 data file.\r\n"));
}

QTEST_GUILESS_MAIN(tst_SecondStart)
#include "tst_secondstart.moc"
