/*
 * Answers a screen reader's questions about a combo box from the live widget: its text is read
 * afresh on every call, so no copy can go stale when the choice changes.
 */
#include "ChoiceListAccessible.h"

#include <QComboBox>

ChoiceListAccessible::ChoiceListAccessible(QComboBox *list)
    : QAccessibleWidget(list, QAccessible::ComboBox)
{
}

QComboBox *ChoiceListAccessible::list() const
{
    return static_cast<QComboBox *>(widget());
}

void *ChoiceListAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface) {
        // The cast must stay: the text interface is a second base at its own address, and the
        // caller takes the void pointer for exactly that type.
        return static_cast<QAccessibleTextInterface *>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QString ChoiceListAccessible::text(QAccessible::Text t) const
{
    // The name is the widget's own or its label's (QAccessibleWidget's rule).
    return t == QAccessible::Value ? list()->currentText() : QAccessibleWidget::text(t);
}

void ChoiceListAccessible::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
}

QString ChoiceListAccessible::text(int startOffset, int endOffset) const
{
    // Offsets 1 and 4 on "Monday" become mid(1, 3), "ond": the end offset is not included.
    return list()->currentText().mid(startOffset, endOffset - startOffset);
}

int ChoiceListAccessible::characterCount() const
{
    return int(list()->currentText().size());
}

QString ChoiceListAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    // One run over the whole text: a screen reader reads the text run by run.
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

void describeChoiceList(QComboBox *list)
{
    // Qt's accessibility cache owns the interface from here on.
    QAccessible::registerAccessibleInterface(new ChoiceListAccessible(list));
}
