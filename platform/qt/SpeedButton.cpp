#include "Look.h"
#include "Native.h"
#include "QtText.h"

namespace {

QToolButton *speedButton(Control &parent, std::u16string_view caption, std::string_view pictureName, Rect at)
{
    auto *button = new QToolButton(parent.native().client);
    const QString text = qtText(caption);
    button->setText(text);
    // Some captions are padded with blanks to line up; a screen reader says
    // the word alone.
    button->setAccessibleName(text.trimmed());
    button->setIcon(picture(QString::fromLatin1(pictureName.data(), qsizetype(pictureName.size()))));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    // No keyboard focus, so the grid keeps it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(qtRect(at));
    setTextColour(button, QColor(240, 0, 0));
    // Flat on the black window: the pointer over it raises a dark panel, not
    // a white one.
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, QColor(48, 48, 48));
    button->setPalette(palette);
    return button;
}

} // namespace

SpeedButton::SpeedButton(Control &parent, std::u16string_view caption, std::string_view picture, Rect at)
    : Control(nativeOf(speedButton(parent, caption, picture, at)))
{
    QObject::connect(widgetOf(*this), &QToolButton::clicked, widgetOf(*this), [this] {
        if (onClick) {
            onClick();
        }
    });
}
