#include "Look.h"

#include "WindowFrame.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

QFont pixelFont(const QString &family, int pixelHeight)
{
    QFont font;
    font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

QColor qtColour(Colour colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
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

void setFieldColours(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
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
