// A large roster is saved by a child process that is killed with SIGKILL at
// random moments, over and over. After every kill the data file must be the
// whole old file or the whole new one, and the next start must load it whole.
// Nothing else may be left in the directory, but the whole new roster under
// a temporary name when the kill came between its link and its rename, and
// that only until the next start. A kill leaves the system's caches intact:
// this proves the replace-by-rename of the save, not what reaches the disk
// when the power goes (tst_crashstates does).

#include "ChildProcess.h"
#include "FileBytes.h"
#include "SaverRoster.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int Records = 100000;
constexpr int Kills = 60;

QString differs(const QByteArray &got, const QByteArray &old, const QByteArray &next)
{
    const auto firstDifference = [&](const QByteArray &expected) {
        qsizetype i = 0;
        while (i < got.size() && i < expected.size() && got[i] == expected[i]) {
            ++i;
        }
        return i;
    };
    return QStringLiteral("%1 bytes, the old file %2 (same up to %3), the new %4 (same up to %5)")
        .arg(got.size())
        .arg(old.size())
        .arg(firstDifference(old))
        .arg(next.size())
        .arg(firstDifference(next));
}

} // namespace

class tst_Crash : public QObject
{
    Q_OBJECT

private slots:
    void killedWhileSaving();
};

void tst_Crash::killedWhileSaving()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Pelloran.dat"));
    int generation = 0;
    QByteArray old = saverRoster(Records, generation);
    QByteArray next = saverRoster(Records, generation + 1);
    writeBytes(data, old);

    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("kill moments from seed %u", seed);
    QRandomGenerator random(seed);

    int kills = 0;
    int keptOld = 0;
    int tookNew = 0;
    QStringList leftovers;
    qint64 loadMs = 0;
    qint64 saveMs = 0;
    for (int run = 0; run < Kills; ++run) {
        ChildProcess saver;
        qint64 killedSavingAfterMs = -1;
        ChildProcess::Options options;
        options.workingDir = dir.path();
        options.fileSizeLimit = saverFileSizeLimit(next);
        QVERIFY(saver.start(saverCommand(Records, generation + 1), options));

        // The first run is not killed until its save is done: it measures
        // how long the start and the save take, for the kills to aim at.
        if (run == 0) {
            QVERIFY2(saver.waitForLine("saving", 120000), qPrintable(saver.endText()));
            loadMs = saver.elapsed();
            QVERIFY2(saver.waitForLine("saved", 120000), qPrintable(saver.endText()));
            saveMs = saver.elapsed() - loadMs;
            saver.signal(SIGKILL);
        } else if (random.bounded(5) == 0) {
            // Now and then during the start, which must not touch the file.
            QThread::msleep(random.bounded(quint32(loadMs) + 1));
            saver.signal(SIGKILL);
        } else {
            // Mostly from the start of the save to a little after it.
            QVERIFY2(saver.waitForLine("saving", 120000), qPrintable(saver.endText()));
            const quint32 delayUs = random.bounded(quint32(saveMs * 1300) + 1);
            QThread::usleep(delayUs);
            saver.signal(SIGKILL);
            killedSavingAfterMs = delayUs / 1000;
        }
        QVERIFY(saver.waitForEnd(30000));
        // It never ends by itself, unless its start found the file not whole.
        QVERIFY2(saver.killedBy() == SIGKILL, qPrintable(saver.endText()));
        ++kills;

        const QByteArray now = readBytes(data);
        const QByteArray killedSave = next;
        if (now == next) {
            ++tookNew;
            ++generation;
            old = next;
            next = saverRoster(Records, generation + 1);
        } else if (now == old) {
            ++keptOld;
            // A save still under way that long after it began takes longer
            // than the first one did, on a busy machine: aim the kills wider.
            saveMs = std::max(saveMs, killedSavingAfterMs);
        } else {
            QFAIL(qPrintable(QStringLiteral("after kill %1 the data file is neither whole file: %2")
                                 .arg(kills)
                                 .arg(differs(now, old, next))));
        }
        // A save cut short leaves nothing, its content having no name yet;
        // but for a kill between the link and the rename: then the whole new
        // roster under a temporary name, which the next start removes.
        for (const QString &name :
             QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (name == QLatin1String("Pelloran.dat") || leftovers.contains(name)) {
                continue;
            }
            const bool linkedNotRenamed =
                QRegularExpression(QStringLiteral("^Pelloran\\.dat\\.~[A-Za-z0-9]{6}$")).match(name).hasMatch()
                && now != killedSave && readBytes(dir.filePath(name)) == killedSave;
            QVERIFY2(linkedNotRenamed,
                     qPrintable(QStringLiteral("after kill %1 the directory holds %2").arg(kills).arg(name)));
            leftovers << name;
        }
    }
    qInfo("%d kills: the old file kept %d times, the new one taken %d times; %lld killed between link and rename; "
          "start %lld ms, save %lld ms or more",
          kills, keptOld, tookNew, qint64(leftovers.size()), loadMs, saveMs);
    // Both outcomes must have been met, or the kills missed the save.
    QVERIFY(keptOld > 0);
    QVERIFY(tookNew > 1);

    // The last file loads whole: the saver checks it before it saves.
    ChildProcess last;
    ChildProcess::Options options;
    options.workingDir = dir.path();
    options.fileSizeLimit = saverFileSizeLimit(saverRoster(Records, generation + 1));
    QVERIFY(last.start(saverCommand(Records, generation + 1), options));
    QVERIFY2(last.waitForLine("saved", 120000), qPrintable(last.endText()));
    QCOMPARE(readBytes(data), saverRoster(Records, generation + 1));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"Pelloran.dat"});
}

QTEST_GUILESS_MAIN(tst_Crash)
#include "tst_crash.moc"
