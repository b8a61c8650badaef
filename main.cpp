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

    // The windows are created in this order because each creation handler
    // relies on the ones before it: the strings and the load table, then the
    // fill with the editor's category list, then the version label.
    Form1 = new TForm1;
    guarded(Form1, &TForm1::FormCreate)();
    Form2 = new TForm2;
    guarded(Form2, &TForm2::FormCreate)();
    Form3 = new TForm3;
    guarded(Form3, &TForm3::FormCreate)();
    Form1->keepDamagedFile();

    QObject::connect(Form1, &TForm1::closed, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, Form1,
                     [](QSessionManager &) { Form1->saveForSessionEnd(); });
    app.onTermination([&app] {
        app.exit(Form1->saveForSessionEnd() ? 0 : 1);
    });

    Form1->show();
    const int result = app.exec();
    delete Form3;
    delete Form2;
    delete Form1;
    return result;
}
