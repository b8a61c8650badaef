// Thousands of random steps (add, replace, delete on any row, blank ones
// included, moving the selection, save, restart) run against the roster and
// against a plain list of records kept here. After every step NextRow,
// RowCount and every cell agree with the list, and every save writes exactly
// the list's records. Delete goes through the main window's command, which is
// where a row below the last record is refused.

#include "ModelReference.h"
#include "RosterFixture.h"
#include "Startup.h"
#include "Unit1.h"

#include "GridView.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <deque>

class tst_Model : public QObject
{
    Q_OBJECT

private slots:
    void randomSteps_data();
    void randomSteps();

private:
    QString disagreement(const Reference &reference) const;
    GridStore &grid() const { return Form1->PlayerGrid.store(); }
};

QString tst_Model::disagreement(const Reference &reference) const
{
    if (NextRow != reference.nextRow()) {
        return QStringLiteral("NextRow %1, expected %2").arg(NextRow).arg(reference.nextRow());
    }
    if (grid().RowCount() != reference.rowCount()) {
        return QStringLiteral("RowCount %1, expected %2").arg(grid().RowCount()).arg(reference.rowCount());
    }
    if (rowText(grid(), 0) != "Players Name|Genre|ICQ Number|Description") {
        return QStringLiteral("the header row is %1").arg(QString::fromLatin1(rowText(grid(), 0)));
    }
    for (int row = 1; row <= reference.rowCount() + 1; ++row) {
        const QByteArray expected = row <= int(reference.rows.size()) ? shown(reference.rows[row - 1]) : "|||";
        if (rowText(grid(), row) != expected) {
            return QStringLiteral("row %1 is \"%2\", expected \"%3\"")
                .arg(row)
                .arg(QString::fromLatin1(rowText(grid(), row).toPercentEncoding("|")),
                     QString::fromLatin1(expected.toPercentEncoding("|")));
        }
    }
    const GridStore::Rect selection = grid().selection();
    if (selection.top < 1 || selection.bottom >= grid().RowCount() || selection.top > selection.bottom) {
        return QStringLiteral("the selection covers rows %1 to %2 of %3")
            .arg(selection.top)
            .arg(selection.bottom)
            .arg(grid().RowCount());
    }
    return {};
}

void tst_Model::randomSteps_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<int>("steps");
    QTest::newRow("first start, seed 1") << 1u << false << 1500;
    QTest::newRow("first start, seed 2") << 2u << false << 1500;
    QTest::newRow("file with a nameless record, seed 3") << 3u << true << 1500;
    QTest::newRow("file with a nameless record, seed 4") << 4u << true << 1500;
}

void tst_Model::randomSteps()
{
    QFETCH(quint32, seed);
    QFETCH(bool, withFile);
    QFETCH(int, steps);

    RosterFixture fixture;
    Records records(seed);
    QRandomGenerator &random = records.random();
    Reference reference;

    if (withFile) {
        // Loaded records may be nameless or without a category; the editor
        // makes neither.
        const int count = int(random.bounded(3, 12));
        for (int i = 0; i < count; ++i) {
            reference.file.push_back(records.next());
        }
        reference.file[random.bounded(count)].name.clear();
        reference.file[random.bounded(count)].category.clear();
        writeBytes("Pelloran.dat", QByteArray::fromStdString(fileOf(reference.file)));
    } else {
        reference.counting = false;
    }
    reference.rows = reference.file;

    // The main window owns the grid; its Delete command is the one a user
    // clicks. The editor's Save adds and replaces through the roster.
    Form1 = new TForm1;
    const auto closeForm = qScopeGuard([] {
        delete Form1;
        Form1 = nullptr;
    });
    const auto start = [] {
        resetGlobals();
        setProgramStrings();
        openDataFile();
        writeHeaderRow();
        fillRoster();
    };
    start();

    std::deque<QString> log;
    const auto note = [&](QString step) {
        log.push_back(std::move(step));
        if (log.size() > 12) {
            log.pop_front();
        }
    };
    const auto history = [&] {
        QStringList lines{QStringLiteral("seed %1, last steps:").arg(seed)};
        lines.append(QStringList(log.begin(), log.end()));
        return lines.join(QStringLiteral("\n    "));
    };
    QString failure = disagreement(reference);
    QVERIFY2(failure.isEmpty(), qPrintable(QStringLiteral("at the start: ") + failure));

    int blankDeletes = 0;
    int deletes = 0;
    int saves = 0;
    int mostRecords = 0;
    bool growing = true;
    for (int step = 1; step <= steps; ++step) {
        const int top = grid().selection().top;
        // Phases that grow and shrink the roster take it past the grid's
        // first seven rows and back down, again and again.
        if (growing ? reference.rows.size() >= 20 : reference.rows.size() <= 1) {
            growing = !growing;
        }
        const quint32 adds = growing ? 36 : 12;
        const quint32 choice = random.bounded(100);
        if (choice < adds) {
            const Record record = records.next();
            addPlayer(record.name, record.category, record.icq, record.description);
            reference.rows.push_back(record);
            reference.counting = true;
            note(QStringLiteral("%1: add").arg(step));
        } else if (choice < adds + 10) {
            // Edit is offered only for a row that holds a record.
            if (reference.holdsRecord(top)) {
                const Record record = records.next();
                replacePlayer(top, record.name, record.category, record.icq, record.description);
                reference.rows[top - 1] = record;
            }
            note(QStringLiteral("%1: replace row %2").arg(step).arg(top));
        } else if (choice < 62) {
            const bool holds = reference.holdsRecord(top);
            QTimer answer; // the box that refuses a blank row
            answer.setSingleShot(true);
            connect(&answer, &QTimer::timeout, [] {
                if (QWidget *box = QApplication::activeModalWidget()) {
                    box->close();
                }
            });
            answer.start(0);
            Form1->SpeedButton3Click();
            answer.stop();
            if (holds) {
                reference.rows.erase(reference.rows.begin() + (top - 1));
            }
            ++deletes;
            blankDeletes += holds ? 0 : 1;
            note(QStringLiteral("%1: delete row %2%3").arg(step).arg(top).arg(holds ? "" : " (no record)"));
        } else if (choice < 86) {
            if (random.bounded(2) == 0) {
                const GridStore::Cell at{int(random.bounded(4)), int(random.bounded(grid().RowCount()))};
                const bool shift = random.bounded(4) == 0;
                grid().click(at, shift);
                note(QStringLiteral("%1: click %2,%3%4").arg(step).arg(at.col).arg(at.row).arg(shift ? " shift" : ""));
            } else {
                const auto key = GridStore::Key(random.bounded(8));
                const bool shift = random.bounded(5) == 0;
                const bool ctrl = random.bounded(5) == 0;
                const GridStore::Viewport viewport{int(random.bounded(1, std::max(2, grid().RowCount() - 3))), 4};
                grid().key(key, shift, ctrl, viewport);
                note(QStringLiteral("%1: key %2%3%4")
                         .arg(step)
                         .arg(int(key))
                         .arg(shift ? " shift" : "")
                         .arg(ctrl ? " ctrl" : ""));
            }
        } else if (choice < 95) {
            SaveDataFile();
            reference.file = named(reference.rows);
            ++saves;
            note(QStringLiteral("%1: save").arg(step));
            QVERIFY2(readBytes("Pelloran.dat").toStdString() == fileOf(reference.file), qPrintable(history()));
            QVERIFY2(filesHere() == QStringList{"Pelloran.dat"}, qPrintable(history()));
        } else {
            // The program ends without saving and starts again.
            grid().clear();
            start();
            reference.rows = reference.file;
            reference.counting = true;
            note(QStringLiteral("%1: start again").arg(step));
        }
        failure = disagreement(reference);
        QVERIFY2(failure.isEmpty(), qPrintable(failure + "\n" + history()));
        mostRecords = std::max(mostRecords, int(reference.rows.size()));
    }
    qInfo("%d steps: %d deletes, %d of them on a row without a record; %d saves; up to %d records", steps, deletes,
          blankDeletes, saves, mostRecords);
    // The steps must have reached rows below the last record and a grid
    // grown past its first seven rows.
    QVERIFY(blankDeletes > 0 && blankDeletes < deletes);
    QVERIFY(mostRecords > 10);
}

QTEST_MAIN(tst_Model)
#include "tst_model.moc"
