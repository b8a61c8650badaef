#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>
#include <QWidget>

// The classic look of the program's windows: fixed pixel fonts with a
// fallback where the named family is missing, and the window colours.
QFont pixelFont(const QString &family, int pixelHeight);

// A window of fixed client size with a black background.
void setBlackBackground(QWidget *widget);
void setTextColour(QWidget *widget, const QColor &colour);

inline const QColor ButtonTextRed(240, 0, 0);

// A picture of the program's resources, sharp at any scale factor.
QIcon picture(const QString &name);
// The program's icon, at every size it is drawn in.
QIcon programIcon();

class QLabel;
class QToolButton;
// A label that grows to its text where the fallback font is wider than the
// named one, keeping its right edge when right-aligned, its left otherwise.
QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &geometry, Qt::Alignment alignment = Qt::AlignLeft);
// A flat push button with a 16 x 16 picture beside its red caption. It takes
// no keyboard focus, so the grid keeps it.
QToolButton *makeSpeedButton(QWidget *parent, const QString &caption, const QString &pictureName,
                             const QRect &geometry);

// Where a window goes the first time it is shown: the centre of its screen.
void centreOnScreen(QWidget *window);
