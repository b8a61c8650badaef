/*
 * Drives the editor form Form2 over the roster form Form1 through widget events, with a new
 * three-record fixture in each test. open() brings the editor up in a given mode, and the checks
 * then compare fields, window state, roster rows and NextRow. With three records loaded NextRow is
 * 4, so a different value after a dismissed or ignored input means the roster changed.
 */
#include "EditorFixture.h"

#include <QtTest>

// The editor's window: its Close, the keys that do nothing, its place on the
// screen and a minimise.
class tst_EditorWindow : public QObject
{
    Q_OBJECT

private slots:
    void closeLeavesRoster_data();
    void closeLeavesRoster();
    void enterAndEscDoNothing();
    void keepsItsPlace();
    void restoredKeepsFields();
};

void tst_EditorWindow::closeLeavesRoster_data()
{
    // QFETCH looks the column up by this name and type, so both must match there.
    QTest::addColumn<QString>("mode");
    QTest::newRow("New") << "new";
    QTest::newRow("Edit") << "edit";
}

void tst_EditorWindow::closeLeavesRoster()
{
    QFETCH(QString, mode);

    Forms forms(threeRecords);
    open(mode, {0, 2}, {0, 2});
    // Taken before any typing, so the later comparison covers both the edits and the Close.
    const QByteArrayList before = rows(4);
    enter(widgetOf(Form2->Edit1), QStringLiteral("Zed"));
    enter(widgetOf(Form2->Edit2), QStringLiteral("77"));
    widgetOf(Form2->ComboBox1)->setCurrentIndex(3);
    enter(widgetOf(Form2->Memo1), QStringLiteral("typed, then dropped"));
    clickOn(widgetOf(Form2->SpeedButton4));

    QVERIFY(!Form2->isVisible());
    QVERIFY(Form1->isEnabled());
    QCOMPARE(rows(4), before);
    QCOMPARE(NextRow, 4);

    // The same form is reused, so after either mode New must show its own title and defaults, not
    // the dropped input.
    clickOn(widgetOf(Form1->SpeedButton1));
    QCOMPARE(widgetOf(*Form2)->windowTitle(), QStringLiteral("New Character"));
    QCOMPARE(widgetOf(Form2->Edit1)->text(), QString());
    QCOMPARE(widgetOf(Form2->Edit2)->text(), QString());
    QCOMPARE(widgetOf(Form2->ComboBox1)->currentText(), QStringLiteral("Enemy"));
    QCOMPARE(widgetOf(Form2->Memo1)->toPlainText(), QString());
}

void tst_EditorWindow::enterAndEscDoNothing()
{
    Forms forms(threeRecords);
    open(QStringLiteral("new"), {0, 1}, {0, 1});
    enter(widgetOf(Form2->Edit1), QStringLiteral("Ivy"));
    // The casts give the list one element type, which the range-for needs to deduce it.
    for (QWidget *field :
         {static_cast<QWidget *>(widgetOf(Form2->Edit1)), static_cast<QWidget *>(widgetOf(Form2->Edit2)),
          static_cast<QWidget *>(widgetOf(Form2->ComboBox1))}) {
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Enter);
        QTest::keyClick(field, Qt::Key_Escape);
    }
    QVERIFY(Form2->isVisible());
    QCOMPARE(widgetOf(Form2->Edit1)->text(), QStringLiteral("Ivy"));
    QCOMPARE(NextRow, 4);
    // The roster stays disabled as long as the editor is open.
    QVERIFY(!Form1->isEnabled());
}

void tst_EditorWindow::keepsItsPlace()
{
    Forms forms(threeRecords);
    open(QStringLiteral("new"), {0, 1}, {0, 1});
    QCOMPARE(widgetOf(*Form2)->size(), QSize(233, 272));
    QVERIFY2(centredOnScreen(widgetOf(*Form2)->frameGeometry().center(), widgetOf(*Form2)),
             qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                            .arg(widgetOf(*Form2)->frameGeometry().x())
                            .arg(widgetOf(*Form2)->frameGeometry().y())
                            .arg(widgetOf(*Form2)->frameGeometry().width())
                            .arg(widgetOf(*Form2)->frameGeometry().height())));
    widgetOf(*Form2)->move(40, 50);
    // Read back instead of assuming 40,50, because a window manager may adjust the requested
    // position.
    const QPoint moved = widgetOf(*Form2)->pos();
    clickOn(widgetOf(Form2->SpeedButton4));
    // Reopening in the other mode must not centre the window again.
    open(QStringLiteral("edit"), {0, 1}, {0, 1});
    QCOMPARE(widgetOf(*Form2)->pos(), moved);
}

void tst_EditorWindow::restoredKeepsFields()
{
    Forms forms(threeRecords);
    open(QStringLiteral("edit"), {0, 2}, {0, 2});
    enter(widgetOf(Form2->Edit1), QStringLiteral("Bobby"));
    enter(widgetOf(Form2->Memo1), QStringLiteral("changed"));
    widgetOf(*Form2)->showMinimized();
    // The platform may apply window state changes later, so this polls instead of checking once.
    QTRY_VERIFY(widgetOf(*Form2)->isMinimized());
    widgetOf(*Form2)->showNormal();
    QTRY_VERIFY(!widgetOf(*Form2)->isMinimized());
    QVERIFY(Form2->isVisible());
    QCOMPARE(widgetOf(Form2->Edit1)->text(), QStringLiteral("Bobby"));
    QCOMPARE(widgetOf(Form2->Memo1)->toPlainText(), QStringLiteral("changed"));
}

// The Q_OBJECT class is defined in this .cpp, so its moc output is included below it.
QTEST_MAIN(tst_EditorWindow)
#include "tst_editor_window.moc"
