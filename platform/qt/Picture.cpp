/*
 * Shows a named picture as a centred label in its parent's client area.
 */
#include "Look.h"
#include "Native.h"
#include "QtText.h"

namespace {

QLabel *pictureLabel(Control &parent, std::string_view name, Rect at, std::u16string_view accessibleName)
{
    auto *label = new QLabel(parent.native().client);
    label->setGeometry(qtRect(at));
    label->setAlignment(Qt::AlignCenter);
    // QIcon gives a pixmap no larger than asked for, so a picture smaller than `at` is centred,
    // not stretched.
    label->setPixmap(
        picture(QString::fromLatin1(name.data(), qsizetype(name.size()))).pixmap(QSize(at.width, at.height)));
    label->setAccessibleName(qtText(accessibleName));
    return label;
}

} // namespace

Picture::Picture(Control &parent, std::string_view picture, Rect at, std::u16string_view name)
    : Control(nativeOf(pictureLabel(parent, picture, at, name)))
{
}
