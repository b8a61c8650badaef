#pragma once

#include <QAccessibleWidget>

class QComboBox;

// A drop-down list of fixed choices to assistive technology: named by its
// label, its value and its text the chosen item. Qt names such a list by
// its chosen item and offers screen readers no value to read. The drop-down
// itself is left out: the arrow keys choose without opening it.
class ChoiceListAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ChoiceListAccessible(QComboBox *list);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    void selection(int, int *startOffset, int *endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    QComboBox *list() const;
};

// Gives the list this interface, before anything asks Qt for its own.
void describeChoiceList(QComboBox *list);
