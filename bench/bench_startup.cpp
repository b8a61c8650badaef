// Start-up of the program against an empty Qt window of the same shape, and
// the roster operations on a large roster. Prints medians and ratios; it
// asserts nothing, since timings on a shared machine belong here and not in
// the tests.

#include "DataFile.h"
#include "Globals.h"
#include "GridView.h"
#include "Roster.h"
#include "Unit1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Writes the header line and then the records, numbered from 1; with 0 records the file holds the
// header alone.
void writeRoster(const QString &name, int records)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot write %s", qPrintable(name));
    }
    QByteArray bytes = "Korvendel 1.0 data file.\r\n";
    for (int i = 1; i <= records; ++i) {
        // Record 7 becomes "Player 7,1,100007," and a description that itself holds a comma and a
        // line break; the byte 0xFF, not the line end, closes the record. The category runs from 0
        // to 5.
        bytes += "Player " + QByteArray::number(i) + "," + QByteArray::number(i % 6) + ","
            + QByteArray::number(100000 + i) + ",met near the bank,\r\nsecond line\xFF\r\n";
        // Hands the text on whenever it passes 1 MiB, so memory stays small at a million records;
        // the write after the loop takes the rest.
        if (bytes.size() > (1 << 20)) {
            file.write(bytes);
            bytes.clear();
        }
    }
    file.write(bytes);
}

double milliseconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Needs at least one value. The round counts used here are odd, so this is the true middle: the
// third of 5, the eleventh of 21.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void emptyWindow()
{
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    window.menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About"));
    auto *client = new QWidget(&window);
    client->setFixedSize(322, 338);
    window.setCentralWidget(client);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        qFatal("the empty window was not shown");
    }
    // Handles the events still queued after the window is exposed, as program() does, so both
    // sides of the comparison end at the same point.
    QApplication::processEvents();
}

void program()
{
    resetGlobals();
    createForms();
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1)) {
        qFatal("the main window was not shown");
    }
    QApplication::processEvents();
    // Taking the forms down is part of the measured time, just as the empty window is destroyed
    // before its function returns.
    destroyForms();
}

// A whole process that starts, shows its window and ends: "empty" or "program".
double processMilliseconds(const char *self, const char *what)
{
    return milliseconds([&] {
        QProcess child;
        // Runs this same executable again; main sees "--child" and takes the short path. The child
        // inherits the current directory, where the roster was written.
        child.start(QString::fromLocal8Bit(self), {QStringLiteral("--child"), QString::fromLatin1(what)});
        // A child that takes over two minutes or ends with an error stops the whole run, so its
        // time never enters a median.
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            qFatal("the %s child failed", what);
        }
    });
}

void compare(const char *what, const std::function<double()> &empty, const std::function<double()> &korvendel, int rounds)
{
    std::vector<double> emptyTimes, korvendelTimes;
    // The two sides take turns, so a change in the machine's load falls on both and disturbs the
    // ratio less.
    for (int i = 0; i < rounds; ++i) {
        emptyTimes.push_back(empty());
        korvendelTimes.push_back(korvendel());
    }
    // The ratio is that of the two medians, not a median of ratios per round: 40 ms and 60 ms give
    // 1.50.
    std::printf("%s: empty window %8.1f ms, Korvendel %8.1f ms, ratio %.2f\n", what, median(emptyTimes),
                median(korvendelTimes), median(korvendelTimes) / median(emptyTimes));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Comes after QApplication, which both windows need, and returns before a temporary directory
    // is made.
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0) {
        qstrcmp(argv[2], "empty") == 0 ? emptyWindow() : program();
        return 0;
    }

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    std::printf("start-up, medians, side by side with an empty window of the same shape\n");
    for (const int records : {0, 10000, 1000000}) {
        writeRoster(QString::fromStdString(DataFileName), records);
        // Fewer rounds at a million records, where each takes longest.
        const int rounds = records >= 1000000 ? 5 : 21;
        const QByteArray label = QByteArray::number(records) + " records";
        compare(label + ", whole process", [&] { return processMilliseconds(argv[0], "empty"); },
                [&] { return processMilliseconds(argv[0], "program"); }, rounds);
        compare(label + ", in process  ", [] { return milliseconds(emptyWindow); }, [] { return milliseconds(program); },
                rounds);
    }

    // The operations on 10^6 records, with the window shown.
    resetGlobals();
    // The data file is still that of the loop's last pass, with 1000000 records.
    createForms();
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1)) {
        qFatal("the main window was not shown");
    }
    GridView *grid = Form1->PlayerGrid;
    std::vector<double> pageDown, deleteFirst, save;
    // Each round deletes one more row, so the fifth starts four records short. The save follows
    // the delete and so has a change to write.
    for (int i = 0; i < 5; ++i) {
        pageDown.push_back(milliseconds([&] {
            QTest::keyClick(grid, Qt::Key_PageDown);
            grid->repaint();
        }));
        deleteFirst.push_back(milliseconds([&] {
            // Page Down has moved the current cell, so it is put back on row 1 before that row is
            // deleted; the move is timed too.
            grid->store().moveCurrent({0, 1}, false);
            deletePlayer(1);
            grid->repaint();
        }));
        save.push_back(milliseconds([] { SaveDataFile(); }));
    }
    std::printf("1000000 records: Page Down %.2f ms, Delete of row 1 %.1f ms, save %.0f ms (medians of 5)\n",
                median(pageDown), median(deleteFirst), median(save));
    // The widgets have to go before the QApplication, which ends with main.
    destroyForms();
    return 0;
}
