#include "Look.h"
#include "Native.h"
#include "QtText.h"

#include <QValidator>

#include <algorithm>

namespace {

// Cuts what is typed or pasted at the box's length, keeping its first part,
// while a longer text the program put there is still shown and kept whole.
class TypedLengthLimit : public QValidator
{
public:
    TypedLengthLimit(QLineEdit *edit, int limit)
        : QValidator(edit)
        , m_limit(limit)
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_text = text; });
    }

    State validate(QString &input, int &pos) const override
    {
        const qsizetype excess = input.size() - std::max<qsizetype>(m_limit, m_text.size());
        if (excess <= 0) {
            return Acceptable;
        }
        // What was put in ends at the cursor; none of it fits when the cut
        // leaves the text as it was.
        if (pos < excess) {
            return Invalid;
        }
        input.remove(pos - excess, excess);
        pos -= int(excess);
        return input == m_text ? Invalid : Acceptable;
    }

private:
    int m_limit;
    QString m_text;
};

QLineEdit *edit(Control &parent, Rect at)
{
    auto *edit = new QLineEdit(parent.native().client);
    edit->setGeometry(qtRect(at));
    setFieldColours(edit);
    // A change however it comes, typed, pasted or set by a screen reader,
    // marks the box modified.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { edit->setModified(true); });
    return edit;
}

} // namespace

Edit::Edit(Control &parent, Rect at)
    : Control(nativeOf(edit(parent, at)))
{
}

void Edit::setText(std::u16string_view text)
{
    // The limit judges a new text before textChanged tells it the length, so
    // it would find a longer text too long, and QLineEdit stops refusing typed
    // characters once its text has been judged invalid.
    QLineEdit *box = widgetOf(*this);
    const QValidator *limit = box->validator();
    box->setValidator(nullptr);
    box->setText(qtText(text));
    box->setValidator(limit);
}

std::u16string Edit::text() const
{
    return toolkitText(widgetOf(*this)->text());
}

void Edit::clear()
{
    widgetOf(*this)->clear();
}

bool Edit::isModified() const
{
    return widgetOf(*this)->isModified();
}

void Edit::setModified(bool modified)
{
    widgetOf(*this)->setModified(modified);
}

void Edit::setMaxLength(int characters)
{
    widgetOf(*this)->setValidator(new TypedLengthLimit(widgetOf(*this), characters));
}
