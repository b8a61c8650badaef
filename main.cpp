#include "Application.h"
#include "Look.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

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
