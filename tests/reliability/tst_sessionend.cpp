// The end of the desktop session through the program itself: korvendel runs
// on the offscreen platform and is told to end with SIGTERM, as a session
// manager does. Its exit status is all the session learns of the save: 0
// when the roster was saved, another when it could not be, so that the user
// hears that the changes are not on disk.

#include "ChildProcess.h"
#include "FileBytes.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Below the suite's time-out: a program that hangs fails its case.
constexpr qint64 StartBoundMs = 30000;
constexpr qint64 EndBoundMs = 20000;
constexpr qint64 IdleMs = 500;

const QByteArray header = "Korvendel 1.0 data file.\r\n";
const QByteArray bob = "Bob,1,555,met at the bank\xFF\r\n";

} // namespace

class tst_SessionEnd : public QObject
{
    Q_OBJECT

private slots:
    void exitStatusTellsTheSave_data();
    void exitStatusTellsTheSave();
};

void tst_SessionEnd::exitStatusTellsTheSave_data()
{
    QTest::addColumn<int>("mode"); // the data file's permissions
    QTest::addColumn<bool>("saved");
    QTest::newRow("a file the user may write") << 0644 << true;
    // No write permission for anyone: refused to root as well.
    QTest::newRow("a read-only file") << 0444 << false;
}

void tst_SessionEnd::exitStatusTellsTheSave()
{
    QFETCH(int, mode);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    QTemporaryDir home; // the program's home, its runtime directory, and its output
    ::chmod(QFile::encodeName(home.path()).constData(), 0700);
    const QString data = dir.filePath(QStringLiteral("Pelloran.dat"));
    writeBytes(data, header + bob);
    QCOMPARE(::chmod(QFile::encodeName(data).constData(), mode_t(mode)), 0);

    ChildProcess korvendel;
    ChildProcess::Options options;
    options.workingDir = dir.path();
    options.outputFile = home.filePath(QStringLiteral("output.txt"));
    options.environment << "QT_QPA_PLATFORM=offscreen"
                        << "HOME=" + QFile::encodeName(home.path())
                        << "XDG_RUNTIME_DIR=" + QFile::encodeName(home.path());
    QVERIFY(korvendel.start({KORVENDEL}, options));
    QVERIFY2(korvendel.waitForIdle(StartBoundMs, IdleMs), qPrintable(korvendel.endText()));

    // Another program's version while the window runs: the end must save.
    const QByteArray outside = header + "Ed,3,1,typed by hand\xFF\r\n";
    const QString staged = dir.filePath(QStringLiteral("staged"));
    writeBytes(staged, outside);
    QCOMPARE(::chmod(QFile::encodeName(staged).constData(), mode_t(mode)), 0);
    QCOMPARE(::rename(QFile::encodeName(staged).constData(), QFile::encodeName(data).constData()), 0);

    korvendel.signal(SIGTERM);
    QVERIFY2(korvendel.waitForEnd(EndBoundMs), "the program did not end after SIGTERM");
    QVERIFY2(korvendel.exitedNormally(), qPrintable(korvendel.endText()));
    QVERIFY2((korvendel.exitCode() == 0) == saved, qPrintable(korvendel.endText()));
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("Pelloran.dat.bak"))), outside);
    QCOMPARE(readBytes(data), saved ? header + bob : outside);
    const QByteArray output = readBytes(options.outputFile);
    QVERIFY2(saved != output.contains("Korvendel: Pelloran.dat could not be saved: File access denied."),
             output.constData());
}

QTEST_GUILESS_MAIN(tst_SessionEnd)
#include "tst_sessionend.moc"
