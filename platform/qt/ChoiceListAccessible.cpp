/*
 * Answers accessibility queries for a combo box from its current state, so no copy of the chosen
 * text can go stale. describeChoiceList registers the interface and listens for index changes,
 * which it passes on as focus events for the chosen item in the list's view.
 */
#include "ChoiceListAccessible.h"

#include <QAbstractItemView>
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
    // The cast must come before the conversion to void*, because the text base need not start at
    // the object's own address.
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface *>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface *ChoiceListAccessible::child(int index) const
{
    return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
}

int ChoiceListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    return child && child->object() == list()->view() ? 0 : -1;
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
    // Offsets are start and end, while mid wants a length: 1 and 3 on "Monday" give "on".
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
    // Qt's accessibility cache owns the interface from here on and returns it for later queries
    // about this list.
    QAccessible::registerAccessibleInterface(new ChoiceListAccessible(list));
    // While the list is open, it tells its items itself.
    QObject::connect(list, &QComboBox::currentIndexChanged, list, [list](int index) {
        // A change made by the program while the focus is elsewhere stays silent, and so does an
        // index of -1, which means no choice.
        if (!QAccessible::isActive() || !list->hasFocus() || list->view()->isVisible() || index < 0) {
            return;
        }
        // The view is read as a table with one item per row, so the combo box index is the row.
        // Without a table or cell no event is sent.
        QAccessibleInterface *choices = QAccessible::queryAccessibleInterface(list->view());
        QAccessibleTableInterface *table = choices ? choices->tableInterface() : nullptr;
        if (QAccessibleInterface *chosen = table ? table->cellAt(index, 0) : nullptr) {
            QAccessibleEvent event(chosen, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    });
}
