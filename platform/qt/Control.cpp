/*
 * Owns a control's native part and forwards focus, accessible name and tab order to its widget.
 */
#include "Native.h"
#include "QtText.h"

Control::Control(std::unique_ptr<Native> native)
    : m_native(std::move(native))
{
}

// Defined where Native is complete, as unique_ptr needs to delete it.
Control::~Control() = default;

void Control::setFocus()
{
    m_native->widget->setFocus();
}

void Control::setAccessibleName(std::u16string_view name)
{
    m_native->widget->setAccessibleName(qtText(name));
}

void setTabOrder(Control &first, Control &second)
{
    QWidget::setTabOrder(widgetOf(first), widgetOf(second));
}
