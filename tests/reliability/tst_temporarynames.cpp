// The names a save gives its content before the rename, read from the
// recorder's record of real saves by roster_saver.

#include "ChildProcess.h"
#include "CrashStates.h"
#include "FileBytes.h"
#include "RecordedSaver.h"
#include "SaverRoster.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class tst_TemporaryNames : public QObject
{
    Q_OBJECT

private slots:
    void temporaryNamesAreWhole();
};

// Every name a save links its content in under is the data file's with ".~"
// and six letters or digits, the names the next start removes: a name cut
// short would stay beside the roster for good. Recorded over many saves, as
// the letters are drawn at random.
void tst_TemporaryNames::temporaryNamesAreWhole()
{
    QTemporaryDir dir;
    QTemporaryDir recordDir;
    const QString where = QDir(dir.path()).canonicalPath();
    const QString recordFile = recordDir.filePath(QStringLiteral("record.txt"));
    constexpr int Records = 3;
    constexpr int Saves = 100;
    writeBytes(where + QStringLiteral("/Pelloran.dat"), saverRoster(Records, 0));
    ChildProcess::Options options;
    options.workingDir = where;
    options.environment = recorderEnvironment(where, recordFile);
    options.fileSizeLimit = saverFileSizeLimit(saverRoster(Records, Saves));
    for (int generation = 1; generation <= Saves; ++generation) {
        ChildProcess saver;
        QVERIFY(saver.start(saverCommand(Records, generation), options));
        QVERIFY2(saver.waitForLine("saved", SaveBoundMs), qPrintable(saver.endText()));
        saver.signal(SIGKILL);
        QVERIFY(saver.waitForEnd(SaveBoundMs));
    }

    QString error;
    const QList<FsOp> ops = parseRecord(readBytes(recordFile), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QRegularExpression temporary(QStringLiteral("^Pelloran\\.dat\\.~[A-Za-z0-9]{6}$"));
    int linked = 0;
    for (const FsOp &op : ops) {
        if (op.kind == FsOp::Link) {
            ++linked;
            QVERIFY2(temporary.match(op.name).hasMatch(), qPrintable("a save linked its content in as " + op.name));
        }
    }
    QCOMPARE(linked, Saves);
}

QTEST_GUILESS_MAIN(tst_TemporaryNames)
#include "tst_temporarynames.moc"
