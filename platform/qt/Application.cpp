/*
 * Runs Qt's event loop and brings requests to end the program, from signals or the session
 * manager, to handlers called on that loop. A signal only writes a byte to a pipe; a socket
 * notifier wakes the loop, empties the pipe and calls the termination handler, which may therefore
 * use Qt freely.
 */
#include "Application.h"

#include "ExceptionBox.h"
#include "Look.h"
#include "Native.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Read end, then write end; both stay -1 until onTermination opens the pipe.
int signalPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls such as write are allowed. A full
// pipe makes the write fail without blocking, and the bytes already waiting wake the loop anyway.
void forwardSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

// What a handler throws past `guarded` is shown, and the loop goes on.
struct Application::Native : QApplication
{
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &error) {
            showException(error);
            return true;
        }
    }

    std::function<void()> terminationHandler;
};

Application::Application(int &argc, char **argv)
    : m_native(std::make_unique<Native>(argc, argv))
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setWindowIcon(programIcon());
    // Lets a Wayland desktop match the window to its launcher and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.korvendel.Korvendel"));
}

Application::~Application() = default;

void Application::onTermination(std::function<void()> handler)
{
    m_native->terminationHandler = std::move(handler);
    // A later call only replaces the handler. If no pipe can be made, the signals keep the actions
    // they had.
    if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, m_native.get());
    QObject::connect(notifier, &QSocketNotifier::activated, m_native.get(), [this] {
        char bytes[16];
        // Signals that arrive close together end in one call; the non-blocking read returns -1
        // once the pipe is empty.
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        if (m_native->terminationHandler) {
            m_native->terminationHandler();
        }
    });
    struct sigaction action = {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        sigaction(signal, &action, nullptr);
    }
}

void Application::onSessionEnd(std::function<void()> handler)
{
    QObject::connect(m_native.get(), &QGuiApplication::commitDataRequest, m_native.get(),
                     [handler = std::move(handler)](QSessionManager &) { handler(); });
}

int Application::run(Form &mainForm)
{
    // Replaces any onClosed set before; quit makes exec return 0.
    mainForm.onClosed = [] { QCoreApplication::quit(); };
    mainForm.show();
    return QApplication::exec();
}

void Application::exit(int code)
{
    QCoreApplication::exit(code);
}
