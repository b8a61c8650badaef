#include "Application.h"
#include "Look.h"
#include "MessageBox.h"
#include "RosterClaim.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QDir>
#include <QSessionManager>

int main(int argc, char **argv)
{
    Application app(argc, argv);
    app.setStyle(QStringLiteral("Fusion"));
    app.setWindowIcon(programIcon());
    // Lets a Wayland desktop match the window to its launcher and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.korvendel.Korvendel"));

    // Told to end during the start-up, the program ends without a save: the
    // roster on screen may not be whole yet, and nothing in it has changed.
    bool running = false;
    bool terminated = false;
    app.onTermination([&] {
        terminated = true;
        app.exit(!running || Form1->saveForSessionEnd() ? 0 : 1);
    });

    // One window per roster: a second start on it brings the first forward
    // and ends without touching the file.
    RosterClaim claim;
    if (!claim.claim(QDir::currentPath().toStdString())) {
        if (!claim.askHolder()) {
            showMessageBox(QStringLiteral("Information"),
                           QStringLiteral("The roster in %1 is already open in another Korvendel window.")
                               .arg(QDir::currentPath()),
                           QMessageBox::Information);
        }
        return 0;
    }
    claim.onRequest([] {
        for (QWidget *window : std::initializer_list<QWidget *>{Form1, Form2, Form3}) {
            if (window && window->isVisible()) {
                window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                window->raise();
                window->activateWindow();
            }
        }
    });

    createForms();

    QObject::connect(Form1, &TForm1::closed, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, Form1,
                     [](QSessionManager &) { Form1->saveForSessionEnd(); });

    int result = 0;
    if (!terminated) {
        running = true;
        Form1->show();
        result = app.exec();
    }
    destroyForms();
    return result;
}
