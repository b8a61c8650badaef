#pragma once

#include <QAccessibleWidget>

class QComboBox;

// A drop-down list of fixed choices to assistive technology: named by its
// label, its value and its text the chosen item. Qt names such a list by
// its chosen item and offers screen readers no value to read. Its child is
// the list of choices, whose chosen item takes the focus when the arrow keys
// change it with the list closed: that item is what a screen reader reads.
class ChoiceListAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ChoiceListAccessible(QComboBox *list);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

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

// Gives the list this interface, before anything asks Qt for its own, and
// tells its chosen item when it changes.
void describeChoiceList(QComboBox *list);
