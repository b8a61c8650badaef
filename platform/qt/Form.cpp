#include "GridAccessible.h"
#include "Look.h"
#include "Native.h"
#include "QtText.h"
#include "WindowFrame.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QShowEvent>
#include <QWindow>

namespace {

// The window of a form: its show and close events go to the form's handlers.
template<typename Base>
class FormWindow : public Base
{
public:
    FormWindow(Form &form, Qt::WindowFlags flags)
        : Base(nullptr, flags)
        , m_form(form)
    {
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        if (!m_shownBefore) {
            m_shownBefore = true;
            centreOnScreen(this);
        }
        Base::showEvent(event);
        // Restoring the window after it was minimised is no new show: what
        // was typed in it stays.
        if (!event->spontaneous() && m_form.onShow) {
            m_form.onShow();
        }
    }

    void closeEvent(QCloseEvent *event) override
    {
        CloseAction action = CloseAction::Hide;
        if (m_form.onClose) {
            m_form.onClose(action);
        }
        if (action == CloseAction::None) {
            event->ignore();
            return;
        }
        event->accept();
        if (m_form.onClosed) {
            m_form.onClosed();
        }
    }

private:
    Form &m_form;
    bool m_shownBefore = false;
};

std::unique_ptr<Control::Native> formWindow(Form &form, FormKind kind, std::u16string_view caption, Size size,
                                            Colour colour)
{
    // Before any window exists, for a screen reader's first look at it.
    installAccessibility();
    const QFont font = pixelFont(QStringLiteral("MS Sans Serif"), 11);
    if (kind == FormKind::Main) {
        auto *window = new FormWindow<QMainWindow>(form,
                                                   Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                       | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                                       | Qt::WindowCloseButtonHint);
        window->setWindowTitle(qtText(caption));
        window->setFont(font);
        auto *client = new QWidget(window);
        client->setFixedSize(size.width, size.height);
        setBackground(client, qtColour(colour));
        window->setCentralWidget(client);
        window->setFixedSize(window->sizeHint());
        setFrameFunctions(window, FrameFunctions::MoveMinimiseClose);
        return nativeOf(window, client);
    }
    // A dialog, not modal: the window manager keeps it above the window it
    // is shown over (showOwnedBy).
    auto *window = new FormWindow<QWidget>(form, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setWindowTitle(qtText(caption));
    window->setFont(font);
    window->setFixedSize(size.width, size.height);
    setFrameFunctions(window, FrameFunctions::MoveOnly);
    setBackground(window, qtColour(colour));
    return nativeOf(window);
}

} // namespace

Form::Form(FormKind kind, std::u16string_view caption, Size clientSize, Colour colour)
    : Control(formWindow(*this, kind, caption, clientSize, colour))
{
}

Form::~Form()
{
    delete widgetOf(*this);
}

void Form::setCaption(std::u16string_view caption)
{
    widgetOf(*this)->setWindowTitle(qtText(caption));
}

void Form::show()
{
    widgetOf(*this)->show();
}

void Form::showOwnedBy(Form &owner)
{
    // Transient for the owner, so the window manager keeps this window on
    // top: a click on the disabled owner must not bury it. (A child widget
    // would be disabled along with its owner.)
    QWidget *window = widgetOf(*this);
    window->winId();
    window->windowHandle()->setTransientParent(widgetOf(owner)->windowHandle());
    window->show();
    window->raise();
    window->activateWindow();
}

void Form::close()
{
    widgetOf(*this)->close();
}

void Form::bringForward()
{
    QWidget *window = widgetOf(*this);
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

bool Form::isVisible() const
{
    return widgetOf(*this)->isVisible();
}

void Form::setEnabled(bool enabled)
{
    widgetOf(*this)->setEnabled(enabled);
}

bool Form::isEnabled() const
{
    return widgetOf(*this)->isEnabled();
}
