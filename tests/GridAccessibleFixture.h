#pragma once

// What the grid's accessibility tests share: the events assistive technology
// is told of, heard as a screen reader would, and the table's texts.

#include "FormsFixture.h"

#include "GridAccessible.h"
#include "Roster.h"

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QtTest>

// What assistive technology was told, as (event type, child) pairs; the
// child is the cell an event names, -1 for the whole table.
struct Heard
{
    QAccessible::Event type;
    int child;
    QAccessibleTableModelChangeEvent::ModelChangeType change;
    int firstRow;
    int lastRow;
};
inline QList<Heard> heard;

inline void listen(QAccessibleEvent *event)
{
    Heard h{event->type(), event->child(), QAccessibleTableModelChangeEvent::ModelReset, -1, -1};
    if (event->type() == QAccessible::TableModelChanged) {
        const auto *change = static_cast<QAccessibleTableModelChangeEvent *>(event);
        h.change = change->modelChangeType();
        h.firstRow = change->firstRow();
        h.lastRow = change->lastRow();
    }
    heard.append(h);
}

// As when a screen reader runs: the grid tells of its changes and Qt hands
// the table its model changes.
inline void listenAsScreenReader()
{
    QAccessible::installUpdateHandler(listen);
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
}

inline QAccessibleInterface *gridInterface()
{
    return QAccessible::queryAccessibleInterface(widgetOf(Form1->PlayerGrid));
}

inline QAccessibleTableInterface *table()
{
    return gridInterface()->tableInterface();
}

inline QString cellName(int row, int col)
{
    QAccessibleInterface *cell = table()->cellAt(row, col);
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("(no cell)");
}

// Record k of numberedFile as the grid shows it.
inline QStringList recordTexts(int k)
{
    return {QStringLiteral("Player %1").arg(k), QString::fromStdString(CategoryNames[std::size_t((k - 1) % 6)]),
            QString::number(k) + QStringLiteral("000"), QStringLiteral("about %1").arg(k)};
}

inline QStringList rowTexts(int row)
{
    QStringList texts;
    for (int col = 0; col < table()->columnCount(); ++col) {
        texts.append(cellName(row, col));
    }
    return texts;
}

// A small roster and a long one.
inline void addRecordCounts()
{
    QTest::addColumn<int>("records");
    QTest::newRow("10 records") << 10;
    QTest::newRow("100000 records") << 100000;
}
