// One roster, one window, whatever another user holds: the claim on a
// roster is the user's own, so another user holding anything of it, or
// running a window on the same roster, neither blocks a start nor answers
// for the user's window.

#include "SecondStartFixture.h"

#include <QCryptographicHash>
#include <QtTest>

#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>

namespace {

constexpr uid_t nobody = 65534;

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

class tst_SecondStartOtherUser : public QObject
{
    Q_OBJECT

private slots:
    void anotherUserHoldsNothing_data();
    void anotherUserHoldsNothing();
};

void tst_SecondStartOtherUser::anotherUserHoldsNothing_data()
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
void tst_SecondStartOtherUser::anotherUserHoldsNothing()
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

QTEST_GUILESS_MAIN(tst_SecondStartOtherUser)
#include "tst_secondstart_otheruser.moc"
