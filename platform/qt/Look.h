#pragma once

#include "Geometry.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRect>
#include <QString>
#include <QWidget>

// The classic look of the program's windows: fixed pixel fonts with a
// fallback where the named family is missing, and the window colours.
QFont pixelFont(const QString &family, int pixelHeight);

QColor qtColour(Colour colour);
inline QRect qtRect(Rect rect)
{
    return QRect(rect.left, rect.top, rect.width, rect.height);
}

// A window or panel filled with one colour.
void setBackground(QWidget *widget, const QColor &colour);
void setTextColour(QWidget *widget, const QColor &colour);
// A field's black text on white, whatever the colours of the panel it is on.
void setFieldColours(QWidget *widget);

// A picture of the program's resources, sharp at any scale factor.
QIcon picture(const QString &name);
// The program's icon, at every size it is drawn in.
QIcon programIcon();

// Where a window goes the first time it is shown: the centre of its screen.
void centreOnScreen(QWidget *window);
