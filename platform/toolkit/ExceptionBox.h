#pragma once

#include <exception>
#include <string>

// The application's title, as the exception box shows it.
void setApplicationTitle(const std::string &title);
std::u16string applicationTitle();

// What the exception box says for an error's message: the message with a
// full stop, as the run-time texts have none.
std::u16string exceptionText(const std::string &message);
// The exception box: the error's text under the application's title.
void showException(const std::exception &error);

// A handler that shows what it throws in the exception box: an exception
// must never cross the event loop.
template<typename Form, typename... Args>
auto guarded(Form *form, void (Form::*handler)(Args...))
{
    return [form, handler](Args... args) {
        try {
            (form->*handler)(args...);
        } catch (const std::exception &error) {
            showException(error);
        }
    };
}
