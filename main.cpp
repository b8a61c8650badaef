#include "Application.h"
#include "CellText.h"
#include "MessageBox.h"
#include "RosterClaim.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include <filesystem>

int main(int argc, char **argv)
{
    Application app(argc, argv);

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
    // UTF-8 on every system: string() would be the ANSI code page on Windows.
    const std::u8string current = std::filesystem::current_path().u8string();
    const std::string directory(current.begin(), current.end());
    RosterClaim claim;
    if (!claim.claim(directory)) {
        if (!claim.askHolder()) {
            showMessageBox(u"Information",
                           u"The roster in " + cellText(directory) + u" is already open in another Korvendel window.",
                           MessageIcon::Information);
        }
        return 0;
    }
    claim.onRequest([] {
        for (Form *window : std::initializer_list<Form *>{Form1, Form2, Form3}) {
            if (window && window->isVisible()) {
                window->bringForward();
            }
        }
    });

    createForms();
    app.onSessionEnd([] { Form1->saveForSessionEnd(); });

    int result = 0;
    if (!terminated) {
        running = true;
        result = app.run(*Form1);
    }
    destroyForms();
    return result;
}
