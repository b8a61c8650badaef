/*
 * Checks what a screen reader is told about the main, editor and about windows, through Qt's
 * accessibility interfaces. One test is driven by rows: each picks a window and a control, whose
 * interface must report the given role and name. The other opens the windows and walks their
 * accessible trees for controls without a name, so a control that has no row is still caught. Both
 * create a Forms before they reach for Form1, Form2 or Form3.
 */
#include "FormsFixture.h"

#include <QAccessible>
#include <QGroupBox>
#include <QtTest>

namespace {

// Adds to `unnamed` each control under `root` that a screen reader would
// announce without a name; the grid's cells are tested with the grid.
void walk(QAccessibleInterface *root, QStringList &unnamed, int depth = 0)
{
    // The depth limit ends the recursion: a call at depth 10 visits no children, so a nameless
    // control deeper than that is not reported.
    for (int i = 0; i < root->childCount() && depth < 10; ++i) {
        QAccessibleInterface *child = root->child(i);
        // Skipping here also skips everything below the cell or header, because the recursive call
        // is never reached.
        if (!child || child->role() == QAccessible::Cell || child->role() == QAccessible::ColumnHeader) {
            continue;
        }
        // Plain containers, the menu bar (its menus are named) and scroll bars
        // are no controls of their own.
        const bool control = child->role() != QAccessible::Client && child->role() != QAccessible::MenuBar
            && child->role() != QAccessible::ScrollBar && child->role() != QAccessible::Separator
            && !child->state().invisible;
        // The name is trimmed first, so one made only of blanks counts as missing.
        if (control && child->text(QAccessible::Name).trimmed().isEmpty()) {
            // An interface with no QObject behind it is listed as "cell"; the parent's name tells
            // where to look.
            unnamed.append(QStringLiteral("a %1 (role %2) in \"%3\"")
                               .arg(child->object() ? child->object()->metaObject()->className() : "cell")
                               .arg(int(child->role()))
                               .arg(root->text(QAccessible::Name)));
        }
        // Containers and invisible children are not reported themselves, but the walk still goes
        // on below them.
        walk(child, unnamed, depth + 1);
    }
}

} // namespace

// Every control of the three windows has a name and the role a screen
// reader announces it by.
class tst_WindowNames : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with everyControlNamed by the _data suffix and runs it first to fill the
    // rows.
    void everyControlNamed_data();
    void everyControlNamed();
    void noControlUnnamed();
};

void tst_WindowNames::everyControlNamed_data()
{
    // QFETCH looks columns up by these names and needs the same types, so both places change
    // together.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");

    // The role is cast to int to match its column. The row is called, for example, "main
    // SpeedButton1".
    const auto row = [](const char *window, const char *control, QAccessible::Role role, const char *name) {
        QTest::addRow("%s %s", window, control)
            << QString::fromLatin1(window) << QString::fromLatin1(control) << int(role) << QString::fromLatin1(name);
    };
    // The control "window" stands for the form itself and has no entry in the test's table of
    // controls.
    row("main", "window", QAccessible::Window, "Korvendel");
    row("main", "SpeedButton1", QAccessible::Button, "New");
    row("main", "SpeedButton2", QAccessible::Button, "Edit");
    row("main", "SpeedButton3", QAccessible::Button, "Delete");
    row("main", "SpeedButton4", QAccessible::Button, "Close");
    row("main", "Image1", QAccessible::Graphic, "Korvendel logo");
    row("main", "GroupBox1", QAccessible::Grouping, "Roster");
    row("main", "PlayerGrid", QAccessible::Table, "Players");
    row("main", "Description", QAccessible::EditableText, "Description:");
    row("editor", "window", QAccessible::Dialog, "New Character");
    row("editor", "SpeedButton1", QAccessible::Button, "Save");
    row("editor", "SpeedButton4", QAccessible::Button, "Close");
    // The blanks at both ends belong to the expected name: the test compares it untrimmed, unlike
    // walk.
    row("editor", "GroupBox1", QAccessible::Grouping, " Charecter Information ");
    row("editor", "Edit1", QAccessible::EditableText, "Player Name:");
    row("editor", "Edit2", QAccessible::EditableText, "ICQ Number:");
    row("editor", "Memo1", QAccessible::EditableText, "Description:");
    row("editor", "Label1", QAccessible::StaticText, "Player Name:");
    row("about", "window", QAccessible::Dialog, "About");
    row("about", "SpeedButton4", QAccessible::Button, "Close");
    row("about", "Image1", QAccessible::Graphic, "Korvendel picture");
    row("about", "AboutInfo", QAccessible::EditableText, "About Korvendel");
}

void tst_WindowNames::everyControlNamed()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    Forms forms(numberedFile(3));

    QWidget *form = window == QLatin1String("main") ? widgetOf(*Form1)
        : window == QLatin1String("editor")         ? widgetOf(*Form2)
                                                    : widgetOf(*Form3);
    // Keys are the window and the control joined by one blank, as the lookup below builds them. A
    // new row in the data needs its entry here too.
    const QHash<QString, QWidget *> controls = {
        {QStringLiteral("main SpeedButton1"), widgetOf(Form1->SpeedButton1)},
        {QStringLiteral("main SpeedButton2"), widgetOf(Form1->SpeedButton2)},
        {QStringLiteral("main SpeedButton3"), widgetOf(Form1->SpeedButton3)},
        {QStringLiteral("main SpeedButton4"), widgetOf(Form1->SpeedButton4)},
        {QStringLiteral("main Image1"), widgetOf(Form1->Image1)},
        {QStringLiteral("main GroupBox1"), widgetOf(Form1->GroupBox1)},
        {QStringLiteral("main PlayerGrid"), widgetOf(Form1->PlayerGrid)},
        {QStringLiteral("main Description"), widgetOf(Form1->Description)},
        {QStringLiteral("editor SpeedButton1"), widgetOf(Form2->SpeedButton1)},
        {QStringLiteral("editor SpeedButton4"), widgetOf(Form2->SpeedButton4)},
        {QStringLiteral("editor GroupBox1"), widgetOf(Form2->GroupBox1)},
        {QStringLiteral("editor Edit1"), widgetOf(Form2->Edit1)},
        {QStringLiteral("editor Edit2"), widgetOf(Form2->Edit2)},
        {QStringLiteral("editor Memo1"), widgetOf(Form2->Memo1)},
        {QStringLiteral("editor Label1"), widgetOf(Form2->Label1)},
        {QStringLiteral("about SpeedButton4"), widgetOf(Form3->SpeedButton4)},
        {QStringLiteral("about Image1"), widgetOf(Form3->Image1)},
        {QStringLiteral("about AboutInfo"), widgetOf(Form3->AboutInfo)},
    };
    // A key that is not in the table gives a null pointer, which the next check turns into a
    // failure of that row.
    QWidget *widget = control == QLatin1String("window") ? form : controls.value(window + ' ' + control);
    QVERIFY(widget);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // What is on screen stays as it was.
    if (auto *button = qobject_cast<QToolButton *>(widget)) {
        // Only the start of the button's text is compared, so the text may go on after the
        // accessible name.
        QVERIFY(button->text().startsWith(name));
    }
}

void tst_WindowNames::noControlUnnamed()
{
    Forms forms(numberedFile(3));
    // The editor has to be open before its walk, since walk does not report invisible controls.
    clickOn(widgetOf(Form1->SpeedButton1));
    QVERIFY(Form2->isVisible());
    for (QWidget *form : {widgetOf(*Form1), widgetOf(*Form2)}) {
        QStringList unnamed;
        walk(QAccessible::queryAccessibleInterface(form), unnamed);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }
    // The editor is closed first because an open dialog leaves the main window disabled, and the
    // Help menu belongs to the main window.
    clickOn(widgetOf(Form2->SpeedButton4));
    QVERIFY(chooseMenu(widgetOf(*Form1), QStringLiteral("&Help"), QStringLiteral("&About")));
    QVERIFY(Form3->isVisible());
    QStringList unnamed;
    walk(QAccessible::queryAccessibleInterface(widgetOf(*Form3)), unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

QTEST_MAIN(tst_WindowNames)
#include "tst_windownames.moc"
