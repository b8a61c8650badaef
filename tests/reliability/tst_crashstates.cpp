// A power cut during a save, tested rather than assumed: roster_saver makes
// one real save with the file system recorder loaded (fs_recorder.cpp);
// from its record every state a crash may leave on disk is built
// (CrashStates.h says under which rules), and in each one a next start must
// load the old roster or the new one, whole, with no message; once the save
// has returned, the new one. A file changed from outside is kept before it
// is replaced: wherever the new roster stands, the kept one is whole. The
// same record with the sync before the rename taken out, the directory's
// sync, or the kept copy's sync, must fail: that shows the states are strict
// enough to catch what the syncs are there for.

#include "ChildProcess.h"
#include "CrashStates.h"
#include "RecordedSaver.h"
#include "RosterFixture.h"
#include "SaverRoster.h"
#include "Startup.h"

#include <QCryptographicHash>
#include <QHash>
#include <QtTest>

#include <sys/stat.h>

namespace {

quint64 inodeOf(const QString &name)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(name).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
}

struct Save
{
    QList<FsOp> ops;
    QString dataFile = QStringLiteral("Pelloran.dat");
    QString keptFile;                   // where the save keeps the file changed from outside; empty: no such change
    QMap<QString, quint64> names;       // before the save
    QMap<quint64, QByteArray> contents; // before the save, on disk whole
    QMap<quint64, QByteArray> written;  // after it
    QByteArray old;
    QByteArray next;
    int oldRecords = 0;
    int newRecords = 0;
};

// What a next start makes of the state: "old", "new", or what went wrong.
// Names beside the data file are left by a save cut short; the start must
// remove them (their bytes do not matter to it).
QString nextStart(const Save &save, const CrashState &state)
{
    if (!state.dataFileExists) {
        return QStringLiteral("no data file: the start creates an empty roster");
    }
    const QByteArray &data = state.data;
    RosterFixture roster;
    for (const QString &name : state.names) {
        writeBytes(name, name == save.dataFile ? data : name == save.keptFile ? state.kept : QByteArray());
    }
    try {
        setProgramStrings();
        openDataFile();
        writeHeaderRow();
        fillRoster();
    } catch (const std::exception &error) {
        return QStringLiteral("the start shows an error: %1").arg(QString::fromLocal8Bit(error.what()));
    }
    const int loaded = NextRow - 1;
    const bool kept = state.names.contains(save.keptFile);
    if (filesHere() != (kept ? QStringList{save.dataFile, save.keptFile} : QStringList{save.dataFile})) {
        return QStringLiteral("the start leaves %1").arg(filesHere().join(QLatin1Char(' ')));
    }
    if (Damage.damaged) {
        return QStringLiteral("the file is damaged (%1 records loaded, a message shown)").arg(loaded);
    }
    if (data == save.old && loaded == save.oldRecords) {
        return QStringLiteral("old");
    }
    if (data == save.next && loaded == save.newRecords) {
        if (!save.keptFile.isEmpty() && (!kept || state.kept != save.old)) {
            return QStringLiteral("the new roster, but the file it replaced is not kept whole (%1 bytes kept)")
                .arg(kept ? state.kept.size() : -1);
        }
        return QStringLiteral("new");
    }
    return QStringLiteral("neither roster: %1 records loaded from %2 bytes").arg(loaded).arg(data.size());
}

struct Verdict
{
    CrashFigures figures;
    long checked = 0;  // distinct states a start was run on
    long failing = 0;  // states in which it did not load what it must
    long littered = 0; // states with a name besides the data file
    QString firstFailure;
};

Verdict check(const Save &save, const QList<FsOp> &ops)
{
    Verdict verdict;
    QHash<QByteArray, QString> outcomes;
    verdict.figures = forEachCrashState(
        ops, save.dataFile, save.keptFile, save.names, save.contents, save.written, [&](const CrashState &state) {
            const QByteArray key = (state.dataFileExists ? "+" : "-")
                + QCryptographicHash::hash(state.data, QCryptographicHash::Sha1)
                + QCryptographicHash::hash(state.kept, QCryptographicHash::Sha1) + state.names.join('/').toLocal8Bit();
            auto outcome = outcomes.find(key);
            if (outcome == outcomes.end()) {
                outcome = outcomes.insert(key, nextStart(save, state));
                ++verdict.checked;
            }
            const bool saveReturned = state.crashPoint == int(ops.size());
            const bool good = *outcome == QLatin1String("new") || (*outcome == QLatin1String("old") && !saveReturned);
            if (!good) {
                if (verdict.failing++ == 0) {
                    verdict.firstFailure =
                        QStringLiteral("after %1 of %2 operations%3: %4")
                            .arg(state.crashPoint)
                            .arg(ops.size())
                            .arg(saveReturned ? QStringLiteral(" (the save had returned)") : QString())
                            .arg(*outcome);
                }
            }
            verdict.littered +=
                state.names.size() > (state.dataFileExists ? 1 : 0) + (state.names.contains(save.keptFile) ? 1 : 0);
            return true;
        });
    return verdict;
}

void report(const char *what, const Verdict &verdict)
{
    qInfo("%s: %d crash points, %ld states built (%ld points with sampled block subsets), %ld distinct states "
          "started on, %ld states failing, %ld with a leftover name for the start to remove%s%s",
          what, verdict.figures.crashPoints, verdict.figures.statesBuilt, verdict.figures.sampledPoints,
          verdict.checked, verdict.failing, verdict.littered, verdict.failing ? "; first: " : "",
          qPrintable(verdict.firstFailure));
}

// The record without the operations `drop` picks.
QList<FsOp> without(const QList<FsOp> &ops, const std::function<bool(const FsOp &)> &drop)
{
    QList<FsOp> kept;
    std::copy_if(ops.begin(), ops.end(), std::back_inserter(kept), [&](const FsOp &op) { return !drop(op); });
    return kept;
}

} // namespace

class tst_CrashStates : public QObject
{
    Q_OBJECT

private slots:
    void powerCutDuringSave_data();
    void powerCutDuringSave();
};

void tst_CrashStates::powerCutDuringSave_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("unnamedFiles");   // false: the file system refuses them, the save names its file
    QTest::addColumn<bool>("hardLinks");      // false: refused too, a kept file is copied
    QTest::addColumn<bool>("changedOutside"); // the save keeps the file first
    QTest::newRow("a small roster") << 3 << true << true << false;
    QTest::newRow("a roster of several MB") << 100000 << true << true << false;
    QTest::newRow("a small roster, no unnamed files") << 3 << false << true << false;
    QTest::newRow("a roster of several MB, no unnamed files") << 100000 << false << true << false;
    QTest::newRow("a small roster changed outside") << 3 << true << true << true;
    QTest::newRow("a small roster changed outside, no unnamed files or hard links") << 3 << false << false << true;
}

void tst_CrashStates::powerCutDuringSave()
{
    QFETCH(int, records);
    QFETCH(bool, unnamedFiles);
    QFETCH(bool, hardLinks);
    QFETCH(bool, changedOutside);
    QTemporaryDir dir;
    QTemporaryDir recordDir;
    const QString where = QDir(dir.path()).canonicalPath();
    const QString recordFile = recordDir.filePath(QStringLiteral("record.txt"));

    Save save;
    save.old = saverRoster(records, 0);
    save.next = saverRoster(records, 1);
    save.oldRecords = records;
    save.newRecords = records + 1;
    if (changedOutside) {
        save.keptFile = QStringLiteral("Pelloran.dat.bak");
    }
    const QString data = where + QLatin1Char('/') + save.dataFile;
    writeBytes(data, save.old);
    const quint64 oldInode = inodeOf(data);
    save.names.insert(save.dataFile, oldInode);
    save.contents.insert(oldInode, save.old);

    ChildProcess saver;
    ChildProcess::Options options;
    options.workingDir = where;
    options.environment = recorderEnvironment(where, recordFile);
    if (!unnamedFiles) {
        options.environment << "FS_RECORD_NO_UNNAMED=1";
    }
    if (!hardLinks) {
        options.environment << "FS_RECORD_NO_LINKS=1";
    }
    options.fileSizeLimit = saverFileSizeLimit(save.next);
    QVERIFY(saver.start(saverCommand(records, 1, changedOutside), options));
    QVERIFY2(saver.waitForLine("saved", SaveBoundMs), qPrintable(saver.endText()));
    saver.signal(SIGKILL);
    QVERIFY(saver.waitForEnd(SaveBoundMs));
    QCOMPARE(readBytes(data), save.next);
    const quint64 newInode = inodeOf(data);
    save.written.insert(newInode, save.next);
    const QString kept = where + QLatin1Char('/') + save.keptFile;
    const bool copied = changedOutside && !hardLinks;
    if (changedOutside) {
        QCOMPARE(readBytes(kept), save.old);
        QCOMPARE(inodeOf(kept) == oldInode, !copied);
        save.written.insert(inodeOf(kept), save.old);
    }

    QString error;
    const QByteArray record = readBytes(recordFile);
    save.ops = parseRecord(record, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const auto count = [&](FsOp::Kind kind) {
        return std::count_if(save.ops.begin(), save.ops.end(), [&](const FsOp &op) { return op.kind == kind; });
    };
    qInfo("the save's record: %lld operations, %lld files made (%lld unnamed), %lld writes, %lld file syncs, "
          "%lld links, %lld renames, %lld directory syncs",
          qint64(save.ops.size()), qint64(count(FsOp::Open) + count(FsOp::Unnamed)), qint64(count(FsOp::Unnamed)),
          qint64(count(FsOp::Write)), qint64(count(FsOp::Sync)), qint64(count(FsOp::Link)), qint64(count(FsOp::Rename)),
          qint64(count(FsOp::SyncDirectory)));
    // A record that missed the save, or some of its bytes, would prove nothing.
    QVERIFY2(count(FsOp::Write) > 0 && count(FsOp::Rename) == 1, record.constData());
    QVERIFY2(count(FsOp::Unnamed) == (unnamedFiles ? 1 : 0)
                 && count(FsOp::Open) == (unnamedFiles ? 0 : 1) + (copied ? 1 : 0),
             record.constData());
    qint64 recordedBytes = 0;
    for (const FsOp &op : save.ops) {
        recordedBytes += op.kind == FsOp::Write && op.inode == newInode ? op.size : 0;
    }
    QCOMPARE(recordedBytes, qint64(save.next.size()));

    const Verdict saved = check(save, save.ops);
    report("the save", saved);
    QVERIFY2(saved.failing == 0, qPrintable(saved.firstFailure));

    const Verdict noFileSync =
        check(save, without(save.ops, [&](const FsOp &op) { return op.kind == FsOp::Sync && op.inode == newInode; }));
    report("without the sync before the rename", noFileSync);
    QVERIFY2(noFileSync.failing > 0, "the states miss a save that renames before its data is on disk");

    const Verdict noDirectorySync =
        check(save, without(save.ops, [](const FsOp &op) { return op.kind == FsOp::SyncDirectory; }));
    report("without the directory's sync", noDirectorySync);
    QVERIFY2(noDirectorySync.failing > 0, "the states miss a save that returns before its rename is on disk");

    if (copied) {
        const quint64 copyInode = inodeOf(kept);
        const Verdict noCopySync = check(
            save, without(save.ops, [&](const FsOp &op) { return op.kind == FsOp::Sync && op.inode == copyInode; }));
        report("without the kept copy's sync", noCopySync);
        QVERIFY2(noCopySync.failing > 0, "the states miss a save that replaces the file before its copy is on disk");
    }
}

QTEST_GUILESS_MAIN(tst_CrashStates)
#include "tst_crashstates.moc"
