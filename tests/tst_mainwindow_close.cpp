#include "FormsFixture.h"

#include <QSignalSpy>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

// The main window's close writes the roster, and stays open when it cannot.
class tst_MainWindowClose : public QObject
{
    Q_OBJECT

private slots:
    void failedSaveKeepsWindowOpen_data();
    void failedSaveKeepsWindowOpen();
    void outsideChangeIsToldAtClose();
    void readOnlyRosterAtClose_data();
    void readOnlyRosterAtClose();
};

void tst_MainWindowClose::failedSaveKeepsWindowOpen_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("Close button") << "button";
    QTest::newRow("File, Exit") << "menu";
    QTest::newRow("closed by the system") << "system";
}

void tst_MainWindowClose::failedSaveKeepsWindowOpen()
{
    QFETCH(QString, route);

    const QByteArray file = numberedFile(2);
    Forms forms(file);
    clickOn(widgetOf(Form1->SpeedButton3)); // Player 1 goes, so a save changes the file
    int closes = 0;
    Form1->onClosed = [&closes] { ++closes; };
    const auto closeWindow = [&] {
        if (route == QLatin1String("button")) {
            clickOn(widgetOf(Form1->SpeedButton4));
        } else if (route == QLatin1String("menu")) {
            QVERIFY(chooseMenu(widgetOf(*Form1), QStringLiteral("&File"), QStringLiteral("E&xit")));
        } else {
            Form1->close();
        }
    };

    IoFault::failAt(1, EACCES);
    const BoxSeen box = boxFrom(closeWindow);
    QVERIFY(box.shown);
    QCOMPARE(box.title, QStringLiteral("Korvendel"));
    QCOMPARE(box.text, QStringLiteral("File access denied."));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY(Form1->isVisible());
    QCOMPARE(closes, 0);
    QCOMPARE(readBytes("Pelloran.dat"), file);

    IoFault::reset();
    const BoxSeen none = boxFrom(closeWindow);
    QVERIFY(!none.shown);
    QVERIFY(!Form1->isVisible());
    QCOMPARE(closes, 1);
    QCOMPARE(readBytes("Pelloran.dat"), savedHeader + "Player 2,1,2000,about 2\xFF\r\n");
}

// Another program replaced the file while the window was open: the close
// keeps that version, saves the grid and says where the other one is.
void tst_MainWindowClose::outsideChangeIsToldAtClose()
{
    const QByteArray file = numberedFile(2);
    Forms forms(file);
    const QByteArray outside = savedHeader + "Typed,0,1,by hand\xFF\r\n";
    writeBytes("Pelloran.dat.new", outside);
    QCOMPARE(std::rename("Pelloran.dat.new", "Pelloran.dat"), 0); // over the file, as editors save
    int closes = 0;
    Form1->onClosed = [&closes] { ++closes; };

    const BoxSeen box = boxFrom([] { clickOn(widgetOf(Form1->SpeedButton4)); });
    QVERIFY(box.shown);
    QCOMPARE(box.title, QStringLiteral("Information"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QVERIFY2(box.text.contains(QStringLiteral("kept as Pelloran.dat.bak;")), qPrintable(box.text));
    QCOMPARE(closes, 1);
    QCOMPARE(readBytes("Pelloran.dat.bak"), outside);
    QCOMPARE(readBytes("Pelloran.dat"), file);
}

void tst_MainWindowClose::readOnlyRosterAtClose_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("only looked at") << false;
    QTest::newRow("a record deleted") << true;
}

// A roster no one may write (refused to root as well): a look at it closes
// as usual, since nothing needs writing; a change is refused at the close
// and the window stays open with the roster in it.
void tst_MainWindowClose::readOnlyRosterAtClose()
{
    QFETCH(bool, deleted);
    const QByteArray file = numberedFile(2);
    Forms forms(file);
    QCOMPARE(::chmod("Pelloran.dat", 0444), 0);
    if (deleted) {
        clickOn(widgetOf(Form1->SpeedButton3));
    }
    int closes = 0;
    Form1->onClosed = [&closes] { ++closes; };
    const BoxSeen box = boxFrom([] { clickOn(widgetOf(Form1->SpeedButton4)); });
    ::chmod("Pelloran.dat", 0644);
    QCOMPARE(box.shown, deleted);
    QCOMPARE(box.text, deleted ? QStringLiteral("File access denied.") : QString());
    QCOMPARE(Form1->isVisible(), deleted);
    QCOMPARE(closes, deleted ? 0 : 1);
    QCOMPARE(readBytes("Pelloran.dat"), file);
}

QTEST_MAIN(tst_MainWindowClose)
#include "tst_mainwindow_close.moc"
