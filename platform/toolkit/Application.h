#pragma once

#include "Form.h"

#include <functional>
#include <memory>

// The program's event loop. What a handler throws past `guarded` is shown in
// the exception box and the loop goes on.
class Application
{
public:
    struct Native;

    Application(int &argc, char **argv);
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;
    ~Application();

    // The program is told to end (SIGTERM, SIGHUP, SIGINT): the handler runs
    // in the loop, not in the signal.
    void onTermination(std::function<void()> handler);
    // The desktop session ends: the handler saves without asking.
    void onSessionEnd(std::function<void()> handler);
    // Shows the main form and runs until it closes or exit() is called.
    int run(Form &mainForm);
    void exit(int code);

private:
    std::unique_ptr<Native> m_native;
};
