#pragma once

// What the window tests share: the three forms created in the program's
// order, in a directory of their own holding a given data file; input sent
// through the windows as a user's would be; and the answer to a message box.

#include "CellPoint.h"
#include "IoFault.h"
#include "RosterFixture.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include "Native.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>

inline const QByteArray savedHeader = "Korvendel 1.0 data file.\r\n";

// A data file of `count` records: "Player k", category k - 1 of the list
// (so the first six have one each), ICQ "k000", description "about k".
inline QByteArray numberedFile(int count)
{
    QByteArray file = savedHeader;
    for (int k = 1; k <= count; ++k) {
        file += "Player " + QByteArray::number(k) + ',' + QByteArray::number((k - 1) % 6) + ',' + QByteArray::number(k)
            + "000,about " + QByteArray::number(k) + "\xFF\r\n";
    }
    return file;
}

struct Forms
{
    // A null `file` starts without a data file.
    explicit Forms(const QByteArray &file)
        : previousDir(QDir::currentPath())
    {
        resetGlobals();
        Roster = RosterControls{};
        IoFault::reset();
        QDir::setCurrent(dir.path());
        if (!file.isNull()) {
            writeBytes(QString::fromStdString(DataFileName), file);
        }
        // A box that no case answers would hold the test until it times
        // out: close it after a while and fail the case. One raised while
        // the windows are created would meet every case again, so it ends
        // the run.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^unanswered message box")));
        QObject::connect(&strayBoxes, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box != lastBox) {
                lastBox = box;
                return;
            }
            if (starting) {
                qFatal("unanswered message box at start-up \"%s\": %s", qPrintable(box->windowTitle()),
                       qPrintable(box->text()));
            }
            qWarning("unanswered message box \"%s\": %s", qPrintable(box->windowTitle()), qPrintable(box->text()));
            box->reject();
        });
        strayBoxes.start(2000);
        createForms();
        starting = false;
        Form1->show();
        QApplication::setActiveWindow(widgetOf(*Form1));
        if (!QTest::qWaitForWindowActive(widgetOf(*Form1))) {
            qWarning("the main window did not become active");
        }
    }
    ~Forms()
    {
        destroyForms();
        Roster = RosterControls{};
        resetGlobals();
        IoFault::reset();
        QDir::setCurrent(previousDir);
    }

    QString previousDir;
    QTemporaryDir dir;
    QTimer strayBoxes;
    QPointer<QMessageBox> lastBox;
    bool starting = true;
};

inline GridStore &grid()
{
    return Form1->PlayerGrid.store();
}

inline QString description()
{
    return widgetOf(Form1->Description)->toPlainText();
}

// Sets the selection as a user leaves it: the anchor, then the current cell
// with the anchor kept, and the current cell scrolled into view.
inline void select(QPoint current, QPoint anchor)
{
    grid().moveCurrent({anchor.x(), anchor.y()}, false);
    grid().moveCurrent({current.x(), current.y()}, true);
    widgetOf(Form1->PlayerGrid)->scrollToCurrent();
}

inline void select(QPoint cell)
{
    select(cell, cell);
}

// A point of `widget` in the coordinates of its window, for input that goes
// through the window system as a user's does (and so is refused by a
// disabled window).
inline QPoint inWindow(QWidget *widget, QPoint local)
{
    return widget->mapTo(widget->window(), local);
}

inline void clickOn(QWidget *widget, QPoint local = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers modifiers = {})
{
    if (local == QPoint(-1, -1)) {
        local = widget->rect().center();
    }
    QTest::mouseClick(widget->window()->windowHandle(), button, modifiers, inWindow(widget, local));
}

// The middle of a grid cell, in the grid's cell area.
inline QPoint cellPoint(int col, int row)
{
    QWidget *area = widgetOf(Form1->PlayerGrid)->cellArea();
    return widgetOf(Form1->PlayerGrid)->cellRect({col, row}).intersected(area->rect()).center();
}

// Opens a menu of the window's menu bar with the mouse and chooses an item.
// Returns false when the menu did not open.
inline bool chooseMenu(QWidget *window, const QString &menuTitle, const QString &itemText)
{
    QMenuBar *bar = static_cast<QMainWindow *>(window)->menuBar();
    for (QAction *menuAction : bar->actions()) {
        if (menuAction->text() != menuTitle) {
            continue;
        }
        clickOn(bar, bar->actionGeometry(menuAction).center());
        QMenu *menu = menuAction->menu();
        if (!menu || !menu->isVisible()) {
            return false;
        }
        for (QAction *item : menu->actions()) {
            if (item->text() == itemText) {
                QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(item).center());
                return true;
            }
        }
        menu->close();
        return false;
    }
    return false;
}

// What a message box showed, and whether the key closed it.
struct BoxSeen
{
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    QPoint centre; // of its frame
    bool closedByKey = false;
};

// Answers the next modal message box with `key` (Enter or Esc) from a timer,
// since the box's exec() holds the test until it closes. A box that the key
// does not close is closed anyway, so a failing case cannot hang the test.
class BoxAnswer : public QObject
{
public:
    explicit BoxAnswer(Qt::Key key = Qt::Key_Enter)
        : m_key(key)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswer::poll);
        m_timer.start();
        m_deadline.start();
    }

    BoxSeen seen;

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            if (m_deadline.elapsed() > 10000) {
                m_timer.stop();
            }
            return;
        }
        m_timer.stop();
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton *button : box->buttons()) {
            seen.buttons.append(box->standardButton(button));
        }
        seen.centre = box->frameGeometry().center();
        QWidget *target = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClick(target, m_key);
        seen.closedByKey = !box->isVisible();
        if (box->isVisible()) {
            box->reject();
        }
    }

    Qt::Key m_key;
    QTimer m_timer;
    QElapsedTimer m_deadline;
};

// The box an action brings up, answered with `key`.
template<typename Action>
BoxSeen boxFrom(Action action, Qt::Key key = Qt::Key_Enter)
{
    BoxAnswer answer(key);
    action();
    return answer.seen;
}

inline QPoint screenCentre(QWidget *window)
{
    return window->screen()->availableGeometry().center();
}

// Whether a window sits in the middle of its screen, to within a few
// pixels: as much as a thin frame or rounding puts it off.
inline bool centredOnScreen(QPoint frameCentre, QWidget *window)
{
    const QPoint off = frameCentre - screenCentre(window);
    return std::abs(off.x()) <= 3 && std::abs(off.y()) <= 3;
}

inline QByteArray rowOf(int row)
{
    return rowText(grid(), row);
}
