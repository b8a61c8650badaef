#include "Look.h"

#include "WindowFrame.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

QFont pixelFont(const QString &family, int pixelHeight)
{
    QFont font;
    font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

void setBlackBackground(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

QIcon picture(const QString &name)
{
    // Only the size this screen shows is decoded: an icon made from the file
    // name would decode the @2x picture as well, at the start, for every picture.
    const bool highDensity = qApp->devicePixelRatio() > 1;
    QPixmap pixmap(QStringLiteral(":/pictures/%1%2.png").arg(name, highDensity ? QStringLiteral("@2x") : QString()));
    pixmap.setDevicePixelRatio(highDensity ? 2 : 1);
    return QIcon(pixmap);
}

QIcon programIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/org.korvendel.Korvendel.png").arg(size));
    }
    return icon;
}

QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &geometry, Qt::Alignment alignment)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(alignment | Qt::AlignVCenter);
    QRect fitted = geometry;
    const QSize needed = label->sizeHint();
    if (needed.width() > fitted.width()) {
        if (alignment & Qt::AlignRight) {
            fitted.setLeft(geometry.right() + 1 - needed.width());
        } else {
            fitted.setWidth(needed.width());
        }
    }
    fitted.setHeight(std::max(fitted.height(), needed.height()));
    label->setGeometry(fitted);
    return label;
}

QToolButton *makeSpeedButton(QWidget *parent, const QString &caption, const QString &pictureName, const QRect &geometry)
{
    auto *button = new QToolButton(parent);
    button->setText(caption);
    // Some captions are padded with blanks to line up; a screen reader says
    // the word alone.
    button->setAccessibleName(caption.trimmed());
    button->setIcon(picture(pictureName));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(geometry);
    setTextColour(button, ButtonTextRed);
    // Flat on the black window: the pointer over it raises a dark panel, not
    // a white one.
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, QColor(48, 48, 48));
    button->setPalette(palette);
    return button;
}

void centreOnScreen(QWidget *window)
{
    // The whole frame is centred, title bar included. Before the first show
    // Qt does not know the frame yet; the window manager tells what it will be.
    if (const QScreen *screen = window->screen()) {
        const QMargins frame = expectedFrameMargins(window);
        QRect framed(QPoint(), window->size().grownBy(frame));
        framed.moveCenter(screen->availableGeometry().center());
        window->setGeometry(QRect(framed.topLeft() + QPoint(frame.left(), frame.top()), window->size()));
    }
}
