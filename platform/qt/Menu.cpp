/*
 * Builds menus in a form's menu bar or as free pop-ups, and runs an item's onClick when its Qt
 * action triggers, by the user or by click().
 */
#include "Native.h"
#include "QtText.h"

#include <QMainWindow>
#include <QMenuBar>

namespace {

QMenu *barMenu(Form &bar, std::u16string_view caption)
{
    auto *window = static_cast<QMainWindow *>(widgetOf(bar));
    QMenu *menu = window->menuBar()->addMenu(qtText(caption));
    // The client area keeps its size under the bar.
    window->setFixedSize(window->sizeHint());
    return menu;
}

} // namespace

Menu::Menu(Form &bar, std::u16string_view caption)
    : Control(nativeOf(barMenu(bar, caption)))
{
}

Menu::Menu(Form &owner)
    : Control(nativeOf(new QMenu(widgetOf(owner))))
{
}

MenuItem::MenuItem(Menu &menu, std::u16string_view caption)
    : m_native(std::make_unique<Native>(Native{widgetOf(menu)->addAction(qtText(caption))}))
{
    // onClick is looked up at each trigger, so it may be set after the item is made; while empty,
    // nothing runs.
    QObject::connect(m_native->action, &QAction::triggered, m_native->action, [this] {
        if (onClick) {
            onClick();
        }
    });
}

MenuItem::~MenuItem() = default;

void MenuItem::click()
{
    m_native->action->trigger();
}
