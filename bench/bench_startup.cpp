// Start-up of the program against an empty Qt window of the same shape, and
// the roster operations on a large roster. Prints medians and ratios; it
// asserts nothing, since timings on a shared machine belong here and not in
// the tests.

#include "DataFile.h"
#include "Globals.h"
#include "GridView.h"
#include "Roster.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

void writeRoster(const QString &name, int records)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot write %s", qPrintable(name));
    }
    QByteArray bytes = "Korvendel 1.0 data file.\r\n";
    for (int i = 1; i <= records; ++i) {
        bytes += "Player " + QByteArray::number(i) + "," + QByteArray::number(i % 6) + ","
            + QByteArray::number(100000 + i) + ",met near the bank,\r\nsecond line\xFF\r\n";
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
    QApplication::processEvents();
}

void program()
{
    resetGlobals();
    Form1 = new TForm1;
    Form1->FormCreate();
    Form2 = new TForm2;
    Form2->FormCreate();
    Form3 = new TForm3;
    Form3->FormCreate();
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1)) {
        qFatal("the main window was not shown");
    }
    QApplication::processEvents();
    delete Form3;
    delete Form2;
    delete Form1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const int rounds = 15;

    std::printf("start-up, median of %d rounds, side by side with an empty window of the same shape\n", rounds);
    for (const int records : {0, 10000, 1000000}) {
        writeRoster(QString::fromStdString(DataFileName), records);
        const int n = records >= 1000000 ? 5 : rounds;
        std::vector<double> empty, korvendel;
        for (int i = 0; i < n; ++i) {
            empty.push_back(milliseconds(emptyWindow));
            korvendel.push_back(milliseconds(program));
        }
        std::printf("%8d records: empty window %7.1f ms, Korvendel %7.1f ms, ratio %.2f\n", records, median(empty),
                    median(korvendel), median(korvendel) / median(empty));
    }

    // The operations on 10^6 records, with the window shown.
    resetGlobals();
    Form1 = new TForm1;
    Form1->FormCreate();
    Form2 = new TForm2;
    Form2->FormCreate();
    Form3 = new TForm3;
    Form3->FormCreate();
    Form1->show();
    QTest::qWaitForWindowExposed(Form1);
    GridView *grid = Form1->PlayerGrid;
    std::vector<double> pageDown, deleteFirst, save;
    for (int i = 0; i < 5; ++i) {
        pageDown.push_back(milliseconds([&] {
            QTest::keyClick(grid, Qt::Key_PageDown);
            grid->repaint();
        }));
        deleteFirst.push_back(milliseconds([&] {
            grid->store().moveCurrent({0, 1}, false);
            deletePlayer(1);
            grid->repaint();
        }));
        save.push_back(milliseconds([] { SaveDataFile(); }));
    }
    std::printf("1000000 records: Page Down %.2f ms, Delete of row 1 %.1f ms, save %.0f ms (medians of 5)\n",
                median(pageDown), median(deleteFirst), median(save));
    delete Form3;
    delete Form2;
    delete Form1;
    return 0;
}
