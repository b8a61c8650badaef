#pragma once

#include "Bevel.h"
#include "ComboBox.h"
#include "Control.h"
#include "Edit.h"
#include "Form.h"
#include "GridView.h"
#include "GroupBox.h"
#include "Label.h"
#include "Memo.h"
#include "Menu.h"
#include "Picture.h"
#include "RosterGrid.h"
#include "SpeedButton.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include <memory>

// A control is a Qt widget, owned by its parent widget; a form's window is
// owned by the form.
struct Control::Native
{
    QWidget *widget = nullptr; // the control; a form's window
    QWidget *client = nullptr; // where the controls placed on it go
};

struct MenuItem::Native
{
    QAction *action = nullptr;
};

inline std::unique_ptr<Control::Native> nativeOf(QWidget *widget, QWidget *client = nullptr)
{
    return std::make_unique<Control::Native>(Control::Native{widget, client ? client : widget});
}

// Each control's widget, for the back end and for the tests that drive the
// widgets as a user does.
inline QWidget *widgetOf(const Control &control)
{
    return control.native().widget;
}

// The client area of a form, under its menu bar.
inline QWidget *clientOf(const Form &form)
{
    return form.native().client;
}

inline QToolButton *widgetOf(const SpeedButton &control)
{
    return static_cast<QToolButton *>(control.native().widget);
}

inline QLabel *widgetOf(const Label &control)
{
    return static_cast<QLabel *>(control.native().widget);
}

inline QLabel *widgetOf(const Picture &control)
{
    return static_cast<QLabel *>(control.native().widget);
}

inline QLineEdit *widgetOf(const Edit &control)
{
    return static_cast<QLineEdit *>(control.native().widget);
}

inline QPlainTextEdit *widgetOf(const Memo &control)
{
    return static_cast<QPlainTextEdit *>(control.native().widget);
}

inline QComboBox *widgetOf(const ComboBox &control)
{
    return static_cast<QComboBox *>(control.native().widget);
}

inline QGroupBox *widgetOf(const GroupBox &control)
{
    return static_cast<QGroupBox *>(control.native().widget);
}

inline QFrame *widgetOf(const Bevel &control)
{
    return static_cast<QFrame *>(control.native().widget);
}

inline QMenu *widgetOf(const Menu &control)
{
    return static_cast<QMenu *>(control.native().widget);
}

inline GridView *widgetOf(const RosterGrid &control)
{
    return static_cast<GridView *>(control.native().widget);
}

inline QAction *actionOf(const MenuItem &item)
{
    return item.native().action;
}
