#include "Look.h"
#include "LongText.h"
#include "Native.h"
#include "QtText.h"

#include <QTextDocument>

namespace {

QPlainTextEdit *memo(Control &parent, Rect at, ScrollBars scrollBars)
{
    auto *box = new QPlainTextEdit(parent.native().client);
    box->setGeometry(qtRect(at));
    box->setVerticalScrollBarPolicy(scrollBars == ScrollBars::Vertical ? Qt::ScrollBarAlwaysOn
                                                                       : Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (scrollBars == ScrollBars::None) {
        // Without scroll bars the lines fill the box to its frame; where the
        // fallback font is wider than the named one, a line wraps rather
        // than being cut off.
        box->document()->setDocumentMargin(1);
    }
    box->setTabChangesFocus(true);
    setFieldColours(box);
    return box;
}

} // namespace

Memo::Memo(Control &parent, Rect at, ScrollBars scrollBars)
    : Control(nativeOf(memo(parent, at, scrollBars)))
{
}

void Memo::setReadOnly(bool readOnly)
{
    QPlainTextEdit *box = widgetOf(*this);
    box->setReadOnly(readOnly);
    if (readOnly) {
        box->viewport()->setCursor(Qt::ArrowCursor);
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
}

void Memo::setColours(Colour text, Colour background)
{
    QPalette palette = widgetOf(*this)->palette();
    palette.setColor(QPalette::Base, qtColour(background));
    palette.setColor(QPalette::Text, qtColour(text));
    widgetOf(*this)->setPalette(palette);
}

void Memo::setAccessibleDescription(std::u16string_view description)
{
    widgetOf(*this)->setAccessibleDescription(qtText(description));
}

void Memo::setText(std::u16string text)
{
    setLongPlainText(widgetOf(*this), std::move(text));
}

void Memo::finishText()
{
    finishLongText(widgetOf(*this));
}

std::u16string Memo::text() const
{
    // Not toPlainText(): it would turn a no-break space into a blank and a
    // U+2028 into a line break. Only the breaks between the document's blocks
    // are line breaks.
    return toolkitText(widgetOf(*this)->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
}

bool Memo::isModified() const
{
    return widgetOf(*this)->document()->isModified();
}
