// One roster, one window, through the program itself: korvendel runs on the
// offscreen platform in a directory; a second start there, by the same path
// or through a symbolic link, must end at once without touching the data
// file, so it never holds a grid that its close would write over the first
// window's records. The claim dies with its process: a start after SIGKILL
// runs. Another directory is another roster, and both run side by side.
// The claim is the user's own: another user holding anything of it, or
// running a window on the same roster, neither blocks a start nor answers
// for the user's window.

#include "BoxLog.h"
#include "ChildProcess.h"
#include "FileBytes.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

// Every wait ends below the suite's time-out, so that a start that hangs
// fails its case with a message instead of stopping the suite.
constexpr qint64 StartBoundMs = 30000;
constexpr qint64 EndBoundMs = 20000;
constexpr qint64 IdleMs = 500;
// Longer than a second start waits for the first window's answer.
constexpr qint64 UnansweredMs = 4500;

// The header of the first start, which a save replaces with its own: a
// window that ran leaves a new file.
const QByteArray roster = "Korvendel data file.\r\nBob,1,555,met at the bank\xFF\r\n";
const QByteArray saved = "Korvendel 1.0 data file.\r\nBob,1,555,met at the bank\xFF\r\n";

// The data file as a reader sees it and as the directory holds it.
struct Snapshot
{
    QByteArray bytes;
    ino_t inode = 0;
    qint64 modified = 0;
    QStringList names;

    explicit Snapshot(const QString &dir)
    {
        const QString data = dir + QStringLiteral("/Pelloran.dat");
        bytes = readBytes(data);
        struct stat info = {};
        ::stat(QFile::encodeName(data).constData(), &info);
        inode = info.st_ino;
        modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    bool operator==(const Snapshot &other) const
    {
        return bytes == other.bytes && inode == other.inode && modified == other.modified && names == other.names;
    }
};

constexpr uid_t nobody = 65534;

class Korvendel : public ChildProcess
{
public:
    // `environment` replaces the variables of the same name; `program` is
    // KORVENDEL, or a copy the nobody user may reach.
    Korvendel(const QString &dir, const QTemporaryDir &home, const QByteArrayList &environment = {},
              const QString &program = QStringLiteral(KORVENDEL), bool asNobody = false)
    {
        Options options;
        options.workingDir = dir;
        static int starts = 0;
        m_output = home.filePath(QStringLiteral("output-%1.txt").arg(++starts));
        options.outputFile = m_output;
        options.environment = boxLogEnvironment;
        options.environment << "QT_QPA_PLATFORM=offscreen"
                            << "HOME=" + QFile::encodeName(home.path())
                            << "XDG_RUNTIME_DIR=" + QFile::encodeName(home.path());
        for (const QByteArray &variable : environment) {
            const QByteArray name = variable.left(variable.indexOf('=') + 1);
            options.environment.removeIf([&](const QByteArray &set) { return set.startsWith(name); });
            options.environment << variable;
        }
        options.unprivileged = asNobody;
        options.ownedDirs = {home.path()};
        m_started = start({QFile::encodeName(program)}, options);
    }
    bool started() const { return m_started; }
    const QString &output() const { return m_output; }
    // Ended by SIGTERM as a session end does: a window saves, a start that
    // waits in its message box does not; either exits normally.
    bool terminate()
    {
        signal(SIGTERM);
        return waitForEnd(EndBoundMs) && exitedNormally() && exitCode() == 0;
    }

private:
    bool m_started = false;
    QString m_output;
};

QTemporaryDir *privateHome()
{
    auto *home = new QTemporaryDir;
    ::chmod(QFile::encodeName(home->path()).constData(), 0700);
    return home;
}

// A process of the nobody user that takes something and holds it until
// the test ends.
class HeldByNobody
{
public:
    explicit HeldByNobody(const std::function<bool()> &take)
    {
        int channel[2];
        if (::pipe(channel) != 0) {
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            const bool taken = ::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0 && take();
            [[maybe_unused]] const ssize_t written = ::write(channel[1], taken ? "1" : "0", 1);
            for (;;) {
                ::pause();
            }
        }
        ::close(channel[1]);
        pollfd ready{channel[0], POLLIN, 0};
        char answer = '0';
        m_held = m_pid > 0 && ::poll(&ready, 1, 10000) == 1 && ::read(channel[0], &answer, 1) == 1 && answer == '1';
        ::close(channel[0]);
    }
    ~HeldByNobody()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool held() const { return m_held; }

private:
    pid_t m_pid = -1;
    bool m_held = false;
};

enum class Holding { DirectoryLock, AbstractName, Window };

} // namespace

class tst_SecondStart : public QObject
{
    Q_OBJECT

private slots:
    void secondStartEnds_data();
    void secondStartEnds();
    void unansweredSecondStartTellsAndEnds();
    void startAfterKillRuns();
    void anotherUserHoldsNothing_data();
    void anotherUserHoldsNothing();
    void claimWithoutARuntimeDirectory();
    void twoDirectoriesRunSideBySide();
};

void tst_SecondStart::secondStartEnds_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("the same path") << false;
    QTest::newRow("through a symbolic link to the directory") << true;
}

void tst_SecondStart::secondStartEnds()
{
    QFETCH(bool, throughLink);
    QTemporaryDir dir;
    QTemporaryDir place; // holds the link, outside the roster's directory
    const std::unique_ptr<QTemporaryDir> home(privateHome());
    writeBytes(dir.filePath(QStringLiteral("Pelloran.dat")), roster);
    QString secondPath = dir.path();
    if (throughLink) {
        secondPath = place.filePath(QStringLiteral("roster"));
        QVERIFY(QFile::link(dir.path(), secondPath));
    }

    Korvendel first(dir.path(), *home);
    QVERIFY(first.started());
    QVERIFY2(first.waitForIdle(StartBoundMs, IdleMs), qPrintable(first.endText()));
    const Snapshot before(dir.path());

    // Its player would be saved over the first window's: it opens no grid.
    Korvendel second(secondPath, *home);
    QVERIFY(second.started());
    QVERIFY2(second.waitForEnd(UnansweredMs),
             "the second start did not end at once: a window of its own, or no answer from the first");
    QVERIFY2(second.exitedNormally() && second.exitCode() == 0, qPrintable(second.endText()));
    QVERIFY2(Snapshot(dir.path()) == before, "the second start touched the data file");

    QVERIFY2(first.running(), "the first window ended");
    QVERIFY(first.terminate());
    QVERIFY2(Snapshot(dir.path()).inode != before.inode, "the first window did not save");
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("Pelloran.dat"))), saved);
}

// The first window cannot answer (here it is stopped): the second start
// waits in its message box, not in a window of its own, and ends as told
// without touching the file.
void tst_SecondStart::unansweredSecondStartTellsAndEnds()
{
    QTemporaryDir dir;
    const std::unique_ptr<QTemporaryDir> home(privateHome());
    writeBytes(dir.filePath(QStringLiteral("Pelloran.dat")), roster);
    Korvendel first(dir.path(), *home);
    QVERIFY(first.started());
    QVERIFY2(first.waitForIdle(StartBoundMs, IdleMs), qPrintable(first.endText()));
    first.signal(SIGSTOP);
    const Snapshot before(dir.path());

    Korvendel second(dir.path(), *home);
    QVERIFY(second.started());
    QVERIFY2(!second.waitForEnd(UnansweredMs), qPrintable("it did not wait for the user: " + second.endText()));
    QVERIFY2(second.waitForIdle(StartBoundMs, IdleMs), qPrintable(second.endText()));
    QVERIFY(second.terminate());
    QVERIFY2(Snapshot(dir.path()) == before, "the second start touched the data file");
    QCOMPARE(boxesShown(second.output()),
             QStringList{"Information | The roster in " + QDir(dir.path()).canonicalPath()
                         + " is already open in another Korvendel window."});

    first.signal(SIGCONT);
    QVERIFY(first.terminate());
}

void tst_SecondStart::startAfterKillRuns()
{
    QTemporaryDir dir;
    const std::unique_ptr<QTemporaryDir> home(privateHome());
    writeBytes(dir.filePath(QStringLiteral("Pelloran.dat")), roster);
    {
        Korvendel killed(dir.path(), *home);
        QVERIFY(killed.started());
        QVERIFY2(killed.waitForIdle(StartBoundMs, IdleMs), qPrintable(killed.endText()));
        killed.signal(SIGKILL);
        QVERIFY(killed.waitForEnd(EndBoundMs));
    }
    const Snapshot before(dir.path());
    Korvendel next(dir.path(), *home);
    QVERIFY(next.started());
    QVERIFY2(next.waitForIdle(StartBoundMs, IdleMs), qPrintable("the start after a kill: " + next.endText()));
    QVERIFY2(!next.waitForEnd(UnansweredMs), qPrintable("the start after a kill ended: " + next.endText()));
    // Its window answers where the killed one did: a later start finds it.
    Korvendel later(dir.path(), *home);
    QVERIFY(later.started());
    QVERIFY2(later.waitForEnd(UnansweredMs), "a later start found no window to bring forward");
    QVERIFY(next.terminate());
    // Saved at the end: it ran its window, not a message box.
    QVERIFY2(Snapshot(dir.path()).inode != before.inode, "the start after a kill opened no window");
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("Pelloran.dat"))), saved);
}

void tst_SecondStart::anotherUserHoldsNothing_data()
{
    QTest::addColumn<Holding>("holding");
    // Any user who may read a directory may lock it.
    QTest::newRow("a lock on the roster's directory") << Holding::DirectoryLock;
    // Any user may bind a name there, and never answer on it.
    QTest::newRow("the claim's name in the abstract socket namespace") << Holding::AbstractName;
    QTest::newRow("a window of their own on the same roster") << Holding::Window;
}

// Whatever the nobody user holds, the user's first start runs its window,
// the second brings that one forward and ends, and the first saves.
void tst_SecondStart::anotherUserHoldsNothing()
{
    QFETCH(Holding, holding);
    if (::geteuid() != 0) {
        QSKIP("another user's process needs root to start");
    }
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const std::unique_ptr<QTemporaryDir> home(privateHome());
    writeBytes(dir.filePath(QStringLiteral("Pelloran.dat")), roster);
    const QByteArray directory = QFile::encodeName(QDir(dir.path()).canonicalPath());

    std::unique_ptr<HeldByNobody> held;
    std::unique_ptr<QTemporaryDir> otherHome;
    std::unique_ptr<Korvendel> other;
    if (holding == Holding::DirectoryLock) {
        held = std::make_unique<HeldByNobody>([&] {
            const int fd = ::open(directory.constData(), O_RDONLY | O_DIRECTORY);
            return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        });
        QVERIFY(held->held());
    } else if (holding == Holding::AbstractName) {
        // The name a claim keyed by user and directory would take there.
        const QByteArray name = "korvendel-"
            + QCryptographicHash::hash(QByteArray::number(::getuid()) + ':' + directory, QCryptographicHash::Sha256)
                  .toHex()
                  .left(32);
        held = std::make_unique<HeldByNobody>([&] {
            sockaddr_un where = {};
            where.sun_family = AF_UNIX;
            std::memcpy(where.sun_path + 1, name.constData(), std::size_t(name.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(name.size()));
            return fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&where), length) == 0 && ::listen(fd, 4) == 0;
        });
        QVERIFY(held->held());
    } else {
        // The nobody user may not reach the build directory: it runs a copy.
        otherHome.reset(privateHome());
        const QString copy = otherHome->filePath(QStringLiteral("korvendel"));
        QVERIFY(QFile::copy(QStringLiteral(KORVENDEL), copy));
        other = std::make_unique<Korvendel>(dir.path(), *otherHome, QByteArrayList(), copy, true);
        QVERIFY(other->started());
        QVERIFY2(other->waitForIdle(StartBoundMs, IdleMs), qPrintable(other->endText()));
    }
    const Snapshot before(dir.path());

    Korvendel first(dir.path(), *home);
    QVERIFY(first.started());
    QVERIFY2(first.waitForIdle(StartBoundMs, IdleMs), qPrintable(first.endText()));
    QVERIFY2(!first.waitForEnd(UnansweredMs), qPrintable("the first start ended: " + first.endText()));
    QCOMPARE(boxesShown(first.output()), QStringList());
    Korvendel second(dir.path(), *home);
    QVERIFY(second.started());
    QVERIFY2(second.waitForEnd(UnansweredMs), "the second start found no window of the user's to bring forward");
    QVERIFY2(second.exitedNormally() && second.exitCode() == 0, qPrintable(second.endText()));
    QCOMPARE(boxesShown(second.output()), QStringList());
    QVERIFY(first.terminate());
    QVERIFY2(Snapshot(dir.path()).inode != before.inode, "the first window did not save");
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("Pelloran.dat"))), saved);
    if (other) {
        QVERIFY2(other->running(), "the other user's window ended");
    }
}

// No runtime directory in the session: the claim is kept in one of the
// user's own in the temporary directory, and still holds.
void tst_SecondStart::claimWithoutARuntimeDirectory()
{
    QTemporaryDir dir;
    const std::unique_ptr<QTemporaryDir> home(privateHome());
    QTemporaryDir temporary;
    writeBytes(dir.filePath(QStringLiteral("Pelloran.dat")), roster);
    const QByteArrayList environment{"XDG_RUNTIME_DIR=", "TMPDIR=" + QFile::encodeName(temporary.path())};
    Korvendel first(dir.path(), *home, environment);
    QVERIFY(first.started());
    QVERIFY2(first.waitForIdle(StartBoundMs, IdleMs), qPrintable(first.endText()));
    const Snapshot before(dir.path());
    Korvendel second(dir.path(), *home, environment);
    QVERIFY(second.started());
    QVERIFY2(second.waitForEnd(UnansweredMs), "the second start did not end at once");
    QVERIFY2(second.exitedNormally() && second.exitCode() == 0, qPrintable(second.endText()));
    QVERIFY2(Snapshot(dir.path()) == before, "the second start touched the data file");
    QVERIFY(first.terminate());
    QVERIFY2(Snapshot(dir.path()).inode != before.inode, "the first window did not save");
}

void tst_SecondStart::twoDirectoriesRunSideBySide()
{
    QTemporaryDir one;
    QTemporaryDir two;
    const std::unique_ptr<QTemporaryDir> home(privateHome());
    writeBytes(one.filePath(QStringLiteral("Pelloran.dat")), roster);
    const Snapshot before(one.path());
    Korvendel first(one.path(), *home);
    Korvendel second(two.path(), *home);
    QVERIFY(first.started() && second.started());
    QVERIFY2(first.waitForIdle(StartBoundMs, IdleMs), qPrintable(first.endText()));
    QVERIFY2(second.waitForIdle(StartBoundMs, IdleMs), qPrintable(second.endText()));
    QVERIFY2(!second.waitForEnd(UnansweredMs), qPrintable("the second roster's window ended: " + second.endText()));
    QVERIFY(first.running());
    QVERIFY(first.terminate());
    QVERIFY(second.terminate());
    // Both saved at the end: both ran their windows.
    QVERIFY2(Snapshot(one.path()).inode != before.inode, "the first roster's window did not run");
    QCOMPARE(readBytes(one.filePath(QStringLiteral("Pelloran.dat"))), saved);
    QCOMPARE(readBytes(two.filePath(QStringLiteral("Pelloran.dat"))), QByteArray("Korvendel 1.0 data file.\r\n"));
}

QTEST_GUILESS_MAIN(tst_SecondStart)
#include "tst_secondstart.moc"
