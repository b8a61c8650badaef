#include "FormsFixture.h"

#include <QtTest>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace {

xcb_connection_t *connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t atom(const char *name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection(), xcb_intern_atom(connection(), 0, std::uint16_t(strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A property of a window as the window manager reads it from the X server.
std::vector<std::uint32_t> windowProperty(const QWidget *window, const char *name)
{
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            connection(),
            xcb_get_property(connection(), 0, xcb_window_t(window->winId()), atom(name), XCB_ATOM_ANY, 0, 64), nullptr),
        &std::free);
    if (!reply || reply->format != 32) {
        return {};
    }
    const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    return std::vector<std::uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// 0 the main window, 1 the editor, 2 the about window, shown as a user opens it.
QWidget *openWindow(int which)
{
    if (which == 1) {
        clickOn(widgetOf(Form1->SpeedButton1));
    } else if (which == 2) {
        Form1->About1.click();
    }
    QWidget *window = which == 0 ? widgetOf(*Form1) : which == 1 ? widgetOf(*Form2) : widgetOf(*Form3);
    if (!QTest::qWaitForWindowExposed(window)) {
        qWarning("window %d was not shown", which);
    }
    return window;
}

void addWindowRows()
{
    QTest::addColumn<int>("which");
    QTest::newRow("main window") << 0;
    QTest::newRow("editor") << 1;
    QTest::newRow("about window") << 2;
}

// The Motif hints' bits: functions move 4, minimise 8, close 32; decorations
// border 2, title 8, window menu 16, minimise 32.
constexpr std::uint32_t MainFunctions = 4 | 8 | 32, MainDecorations = 2 | 8 | 16 | 32;
constexpr std::uint32_t DialogFunctions = 4, DialogDecorations = 2 | 8;

} // namespace

class tst_WindowFrame : public QObject
{
    Q_OBJECT

private slots:
    void hints_data() { addWindowRows(); }
    void hints();
    void frameCentred_data() { addWindowRows(); }
    void frameCentred();
    void messageBoxFrameCentred();
    void minimiseRefused_data();
    void minimiseRefused();
};

void tst_WindowFrame::hints()
{
    QFETCH(int, which);
    Forms forms(numberedFile(1));
    const QWidget *window = openWindow(which);

    // Functions and decorations: no resizing or maximising anywhere, and
    // nothing but moving for the two dialogs.
    const std::vector<std::uint32_t> motif = windowProperty(window, "_MOTIF_WM_HINTS");
    QCOMPARE(motif.size(), std::size_t(5));
    QCOMPARE(motif[0], std::uint32_t(1 | 2));
    QCOMPARE(motif[1], which == 0 ? MainFunctions : DialogFunctions);
    QCOMPARE(motif[2], which == 0 ? MainDecorations : DialogDecorations);

    const std::vector<std::uint32_t> type = windowProperty(window, "_NET_WM_WINDOW_TYPE");
    QVERIFY(!type.empty());
    QCOMPARE(type[0], atom(which == 0 ? "_NET_WM_WINDOW_TYPE_NORMAL" : "_NET_WM_WINDOW_TYPE_DIALOG"));
    const std::vector<std::uint32_t> transientFor = windowProperty(window, "WM_TRANSIENT_FOR");
    QCOMPARE(transientFor,
             which == 0 ? std::vector<std::uint32_t>{}
                        : std::vector<std::uint32_t>{std::uint32_t(widgetOf(*Form1)->winId())});
}

void tst_WindowFrame::frameCentred()
{
    QFETCH(int, which);
    Forms forms(numberedFile(1));
    const QWidget *window = openWindow(which);
    // The window manager's title bar is part of what is centred.
    QTRY_VERIFY_WITH_TIMEOUT(window->frameGeometry().height() > window->height() + 10, 5000);
    const QPoint offCentre = window->frameGeometry().center() - window->screen()->availableGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 2,
             qPrintable(QStringLiteral("the frame's centre is %1, %2 px off").arg(offCentre.x()).arg(offCentre.y())));
}

void tst_WindowFrame::messageBoxFrameCentred()
{
    Forms forms(numberedFile(1));
    select({0, 3}); // a blank row: Edit tells there is no record to edit
    std::optional<QPoint> offCentre;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (box && box->frameGeometry().height() > box->height() + 10) {
            offCentre = box->frameGeometry().center() - box->screen()->availableGeometry().center();
            box->close();
        }
    });
    look.start(20);
    clickOn(widgetOf(Form1->SpeedButton2));
    QVERIFY2(offCentre, "no message box with the window manager's frame was seen");
    QVERIFY2(offCentre->manhattanLength() <= 2,
             qPrintable(QStringLiteral("the frame's centre is %1, %2 px off").arg(offCentre->x()).arg(offCentre->y())));
}

void tst_WindowFrame::minimiseRefused_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("editor") << 1;
    QTest::newRow("about window") << 2;
}

void tst_WindowFrame::minimiseRefused()
{
    QFETCH(int, which);
    Forms forms(numberedFile(1));
    QWidget *window = openWindow(which);
    // openbox minimises a dialog with the window it belongs to; both must
    // come back, the dialog still open over the disabled main window.
    window->showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isMinimized() && !widgetOf(*Form1)->isMinimized(), 5000);
    const auto normal = std::vector<std::uint32_t>{1, 0}; // WM_STATE NormalState, no icon window
    QTRY_COMPARE_WITH_TIMEOUT(windowProperty(window, "WM_STATE"), normal, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(windowProperty(widgetOf(*Form1), "WM_STATE"), normal, 5000);
    QVERIFY(window->isVisible());
    QVERIFY(!Form1->isEnabled());
}

QTEST_MAIN(tst_WindowFrame)
#include "tst_windowframe.moc"
