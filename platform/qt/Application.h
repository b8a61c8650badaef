#pragma once

#include <QApplication>

#include <exception>
#include <functional>
#include <string>

// The application's title: the caption of the exception box.
void setApplicationTitle(const std::string &title);
QString applicationTitle();

// The exception box: titled with the application's title, a stop icon, OK,
// and the message with a full stop added after a letter or a digit.
void showException(const std::exception &error);
QString exceptionText(const std::string &message);

// Wraps a form's handler for a Qt connection: whatever it raises is shown
// in the exception box and the program goes on, so no exception ever
// crosses Qt's event loop.
template<typename Form>
auto guarded(Form *form, void (Form::*handler)())
{
    return [form, handler] {
        try {
            (form->*handler)();
        } catch (const std::exception &error) {
            showException(error);
        }
    };
}

// The application object. It shows an exception escaping any event handler
// in the exception box, and turns SIGTERM, SIGHUP and SIGINT into a call of
// the termination handler on the event loop.
class Application : public QApplication
{
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
    void onTermination(std::function<void()> handler);

private:
    std::function<void()> m_terminationHandler;
};
