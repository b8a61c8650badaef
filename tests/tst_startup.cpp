/*
 * Runs the program's start-up against different data files and checks the message boxes, the grid,
 * the file on disk and its backup. Startup prepares a temporary directory and clean globals, Boxes
 * answers the messages, and createForms does the loading. Both helpers must exist before
 * createForms is called.
 */
#include "FormsFixture.h"

#include <QtTest>

#include <cerrno>

namespace {

// Answers every message box the start-up shows, in order, with Enter.
class Boxes : public QObject
{
public:
    Boxes()
    {
        // A modal box holds up createForms in an event loop of its own, where this timer still
        // fires and can find and answer it. Connecting to a lambda needs no Q_OBJECT in this
        // class.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box && box->isVisible()) {
                seen.append(box->windowTitle() + " | " + box->text());
                QTest::keyClick(box, Qt::Key_Enter);
            }
        });
        m_timer.start(10);
    }
    QStringList seen;

private:
    QTimer m_timer;
};

// The start-up as the program runs it, in a directory holding `file`.
struct Startup
{
    // The directory is made current before the file is written, as the name may be relative. A
    // null array means no file at all, which is not the same as an empty one.
    explicit Startup(const QByteArray &file)
    {
        resetGlobals();
        Roster = RosterControls{};
        QDir::setCurrent(dir.path());
        if (!file.isNull()) {
            writeBytes(QString::fromStdString(DataFileName), file);
        }
    }
    ~Startup()
    {
        // The forms go first; the temporary directory, being a member, is removed only after this
        // body has run.
        destroyForms();
        Roster = RosterControls{};
        resetGlobals();
        IoFault::reset();
    }
    QTemporaryDir dir;
};

const QByteArray bob = "Bob,1,555,met at the bank\xFF\r\n";

} // namespace

class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void startup_data();
    void startup();
};

void tst_Startup::startup_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("failingOperation"); // 0: none
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QByteArray>("headerRow");
    QTest::addColumn<QByteArray>("row1");
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<QByteArray>("kept"); // Pelloran.dat.bak, null when none

    const QByteArray gridHeader = "Players Name|Genre|ICQ Number|Description";
    const QString damaged =
        QStringLiteral("Information | Pelloran.dat could not be read whole. The file as it was is kept "
                       "as Pelloran.dat.bak; closing the program saves the roster shown here as "
                       "Pelloran.dat.");
    // Without a file the start-up shows no message and creates one that holds just the header
    // line.
    QTest::newRow("first run") << QByteArray() << 0 << QStringList() << gridHeader << QByteArray("|||")
                               << QByteArray("Korvendel data file.\r\n") << QByteArray();
    QTest::newRow("a whole file") << savedHeader + bob << 0 << QStringList() << gridHeader
                                  << QByteArray("Bob|Friend|555|met at the bank") << savedHeader + bob << QByteArray();
    // The open is the first file operation of the load, a byte read the next.
    QTest::newRow("I/O error at the open")
        << savedHeader + bob << 1 << QStringList{"Korvendel | I/O error 5.", damaged} << QByteArray("|||")
        << QByteArray("|||") << savedHeader + bob << savedHeader + bob;
    // "Ann,2" has no end mark, so that record is dropped while Bob before it is kept. The damaged
    // file stays on disk unchanged and is copied to the backup.
    QTest::newRow("a record cut short") << savedHeader + bob + "Ann,2" << 0 << QStringList{damaged} << gridHeader
                                        << QByteArray("Bob|Friend|555|met at the bank") << savedHeader + bob + "Ann,2"
                                        << savedHeader + bob + "Ann,2";
    // Bob stays in the grid with a blank category. Both records carry an x, yet the conversion
    // message is expected only once.
    QTest::newRow("a category that does not convert")
        << savedHeader + "Bob,x,555,a\xFF\r\nAnn,x,1,b\xFF\r\n"
        << 0 << QStringList{"Korvendel | 'x' is not a valid integer value.", damaged} << gridHeader
        << QByteArray("Bob||555|a") << savedHeader + "Bob,x,555,a\xFF\r\nAnn,x,1,b\xFF\r\n"
        << savedHeader + "Bob,x,555,a\xFF\r\nAnn,x,1,b\xFF\r\n";
}

void tst_Startup::startup()
{
    QFETCH(QByteArray, file);
    QFETCH(int, failingOperation);
    QFETCH(QStringList, boxes);
    QFETCH(QByteArray, headerRow);
    QFETCH(QByteArray, row1);
    QFETCH(QByteArray, onDisk);
    QFETCH(QByteArray, kept);

    Startup startup(file);
    Boxes answered;
    // Set after Startup has written the file, so that the count begins with the load; 0 lets all
    // operations succeed. It is reset before the checks, which read files themselves.
    IoFault::failAt(failingOperation, EIO);
    createForms();
    IoFault::reset();

    QCOMPARE(answered.seen, boxes);
    QCOMPARE(rowText(grid(), 0), headerRow);
    QCOMPARE(rowText(grid(), 1), row1);
    QCOMPARE(widgetOf(Form3->versionlbl)->text(), QStringLiteral("Version: 1.0 [20/03/98]"));
    QCOMPARE(readBytes("Pelloran.dat"), onDisk);
    // A missing backup counts as a null array. QByteArray treats null and empty as equal, so an
    // empty backup would match as well.
    QCOMPARE(QFile::exists("Pelloran.dat.bak") ? readBytes("Pelloran.dat.bak") : QByteArray(), kept);
    QCOMPARE(widgetOf(*Form1)->windowTitle(), QStringLiteral("Korvendel"));
}

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
