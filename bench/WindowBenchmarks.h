#pragma once

// The benchmarks of the main window, offscreen: the first paint beside an
// empty window of the same shape, Page Down and a click, and a roster whose
// first description is 50 MB: its start, a click on it and Edit on it.
// Included once, by bench_roster.cpp.

#include "DataFile.h"
#include "Globals.h"
#include "Native.h"
#include "Unit1.h"
#include "Unit2.h"

#include "Measure.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// Writes the roster of that many records as Pelloran.dat (bench_roster.cpp).
void putDataFile(int records);

void emptyWindowShown()
{
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    window.menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About"));
    auto *client = new QWidget(&window);
    client->setFixedSize(322, 338);
    window.setCentralWidget(client);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the empty window was not shown\n");
    }
    QApplication::processEvents();
}

void firstPaint(benchmark::State &state, int records)
{
    putDataFile(records);
    Samples samples(records, fileSize(DataFileName));
    for (auto _ : state) {
        samples.floor(milliseconds(emptyWindowShown));
        resetGlobals();
        createForms();
        samples.time(state, [] {
            Form1->show();
            if (!QTest::qWaitForWindowExposed(widgetOf(*Form1))) {
                std::fprintf(stderr, "the main window was not shown\n");
            }
            QApplication::processEvents();
        });
        destroyForms();
    }
    samples.report(state, "first paint, offscreen", "empty window");
}

// Page Down, then a click on a cell, each with the repaint it causes.
void keyAndClick(benchmark::State &state, int records, bool click)
{
    putDataFile(records);
    resetGlobals();
    createForms();
    Form1->show();
    if (!QTest::qWaitForWindowExposed(widgetOf(*Form1))) {
        state.SkipWithError("the main window was not shown");
    }
    GridView *grid = widgetOf(Form1->PlayerGrid);
    Samples samples(records, fileSize(DataFileName));
    for (auto _ : state) {
        if (grid->store().current().row + 10 >= grid->store().RowCount()) {
            grid->store().moveCurrent({0, 1}, false);
        }
        samples.time(state, [&] {
            if (click) {
                QTest::mouseClick(grid->cellArea(), Qt::LeftButton, {},
                                  grid->cellRect({1, grid->topRow() + 2}).center());
            } else {
                QTest::keyClick(grid, Qt::Key_PageDown);
            }
            grid->repaint();
        });
    }
    destroyForms();
    samples.report(state, click ? "click on a cell" : "Page Down", "");
}

// A roster whose first record holds a 50 MB description of short lines.
void putHugeDescription()
{
    const std::string line = "a long description, line after line\r\n";
    std::string file = "Korvendel 1.0 data file.\r\nBig,3,none,";
    while (file.size() < 50u * 1024 * 1024) {
        file += line;
    }
    file += "\xFF\r\nBob,1,555,met at the bank\xFF\r\n";
    writeWhole(DataFileName, file, false);
}

// The start with that roster up to the first paint, and a click on its row.
void hugeDescription(benchmark::State &state, bool select)
{
    putHugeDescription();
    Samples samples(0, fileSize(DataFileName)); // one record, no cost per record
    for (auto _ : state) {
        resetGlobals();
        const auto start = [] {
            createForms();
            Form1->show();
            if (!QTest::qWaitForWindowExposed(widgetOf(*Form1))) {
                std::fprintf(stderr, "the main window was not shown\n");
            }
            QApplication::processEvents();
        };
        if (!select) {
            samples.time(state, start);
        } else {
            start();
            GridView *grid = widgetOf(Form1->PlayerGrid);
            grid->store().moveCurrent({0, 2}, false);
            samples.time(state, [&] {
                QTest::mouseClick(grid->cellArea(), Qt::LeftButton, {}, grid->cellRect({0, 1}).center());
                grid->repaint();
                QApplication::processEvents();
            });
        }
        destroyForms();
    }
    samples.report(state, select ? "50 MB description, click" : "50 MB description, start", "");
}

// Edit on that record, up to the editor's first paint.
void hugeDescriptionEdit(benchmark::State &state)
{
    putHugeDescription();
    Samples samples(0, fileSize(DataFileName));
    for (auto _ : state) {
        resetGlobals();
        createForms();
        Form1->show();
        if (!QTest::qWaitForWindowExposed(widgetOf(*Form1))) {
            std::fprintf(stderr, "the main window was not shown\n");
        }
        QApplication::processEvents();
        samples.time(state, [] {
            QTest::mouseClick(widgetOf(Form1->SpeedButton2), Qt::LeftButton);
            if (!QTest::qWaitForWindowExposed(widgetOf(*Form2))) {
                std::fprintf(stderr, "the editor was not shown\n");
            }
            QApplication::processEvents();
        });
        destroyForms();
    }
    samples.report(state, "50 MB description, Edit", "");
}

} // namespace
