#pragma once

// A program run by a reliability test as a child process, so that the test
// can end it as the system or the user would: with a signal, at a moment of
// its choosing. Everything the child needs is prepared before the fork; the
// child only changes its user, directory and output, then runs the program.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class ChildProcess
{
public:
    struct Options
    {
        QString workingDir;
        QByteArrayList environment; // "NAME=value", added to this process's own
        QString outputFile;         // the child's stdout and stderr; empty: stdout through a pipe
        // Run as the nobody user when this process is root, owning these
        // directories; otherwise as this process's user.
        bool unprivileged = false;
        QStringList ownedDirs;
        // The size no file the child writes may pass (RLIMIT_FSIZE), so that
        // a runaway write fails in the child instead of filling the disk; 0: none.
        rlim_t fileSizeLimit = 0;
    };

    ChildProcess() = default;
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;
    ~ChildProcess()
    {
        if (running()) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &m_status, 0);
        }
        if (m_output >= 0) {
            ::close(m_output);
        }
    }

    bool start(const QByteArrayList &command, const Options &options)
    {
        static constexpr uid_t nobody = 65534;
        const bool dropRoot = options.unprivileged && ::geteuid() == 0;
        if (dropRoot) {
            for (const QString &dir : options.ownedDirs) {
                chownTree(dir, nobody);
            }
        }

        QByteArrayList environment = options.environment;
        for (char **variable = environ; *variable; ++variable) {
            const QByteArray inherited(*variable);
            const QByteArray name = inherited.left(inherited.indexOf('=') + 1);
            if (std::none_of(options.environment.begin(), options.environment.end(),
                             [&](const QByteArray &set) { return set.startsWith(name); })) {
                environment << inherited;
            }
        }
        std::vector<char *> envp;
        for (QByteArray &variable : environment) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        QByteArrayList arguments = command;
        std::vector<char *> argv;
        for (QByteArray &argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        const QByteArray dir = QFile::encodeName(options.workingDir);
        const QByteArray output = QFile::encodeName(options.outputFile);

        int channel[2] = {-1, -1};
        if (output.isEmpty() && ::pipe2(channel, O_CLOEXEC) != 0) {
            return false;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            int out = channel[1];
            if (!output.isEmpty()) {
                out = ::open(output.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
            }
            const int err = output.isEmpty() ? STDERR_FILENO : out;
            if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) {
                ::_exit(126);
            }
            const int devNull = ::open("/dev/null", O_RDONLY);
            if (devNull >= 0) {
                ::dup2(devNull, STDIN_FILENO);
            }
            const rlimit fileSize{options.fileSizeLimit, options.fileSizeLimit};
            if (options.fileSizeLimit > 0 && ::setrlimit(RLIMIT_FSIZE, &fileSize) != 0) {
                ::_exit(126);
            }
            if (dropRoot && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
                ::_exit(126);
            }
            if (::chdir(dir.constData()) != 0) {
                ::_exit(126);
            }
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        if (channel[1] >= 0) {
            ::close(channel[1]);
        }
        m_output = channel[0];
        m_timer.start();
        return m_pid > 0;
    }

    pid_t pid() const { return m_pid; }
    bool running() const { return m_pid > 0 && !m_ended; }
    qint64 elapsed() const { return m_timer.elapsed(); }
    void signal(int number) const
    {
        if (running()) {
            ::kill(m_pid, number);
        }
    }

    // Waits for the child to end; false when it still runs after `timeoutMs`.
    bool waitForEnd(qint64 timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (running()) {
            const pid_t ended = ::waitpid(m_pid, &m_status, WNOHANG);
            if (ended == m_pid) {
                m_ended = true;
                break;
            }
            if (timer.elapsed() > timeoutMs) {
                return false;
            }
            QThread::msleep(5);
        }
        return true;
    }

    // Waits until the child sits idle for `idleMs` (asleep, no CPU time
    // used): in its main window or in a message box that waits for the user.
    // False when it ends first or is still busy after `boundMs`.
    bool waitForIdle(qint64 boundMs, qint64 idleMs)
    {
        QElapsedTimer timer;
        timer.start();
        qint64 idleSince = -1;
        qint64 lastTicks = -1;
        while (timer.elapsed() < boundMs) {
            QThread::msleep(20);
            if (waitForEnd(0)) {
                return false;
            }
            char state = '?';
            const qint64 ticks = cpuTicks(&state);
            if (ticks != lastTicks || state != 'S') {
                idleSince = -1;
            } else if (idleSince < 0) {
                idleSince = timer.elapsed();
            } else if (timer.elapsed() - idleSince >= idleMs) {
                return true;
            }
            lastTicks = ticks;
        }
        return false;
    }

    // Reads the child's output up to a line that is `line`; false when the
    // output ends or `timeoutMs` passes first.
    bool waitForLine(const QByteArray &line, qint64 timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            const qsizetype end = m_received.indexOf('\n');
            if (end >= 0) {
                const QByteArray got = m_received.left(end);
                m_received.remove(0, end + 1);
                if (got == line) {
                    return true;
                }
                continue;
            }
            const qint64 left = timeoutMs - timer.elapsed();
            pollfd ready{m_output, POLLIN, 0};
            if (left <= 0 || ::poll(&ready, 1, int(left)) <= 0) {
                return false;
            }
            char buffer[256];
            const ssize_t got = ::read(m_output, buffer, sizeof buffer);
            if (got <= 0) {
                return false;
            }
            m_received.append(buffer, got);
        }
    }

    bool exitedNormally() const { return m_ended && WIFEXITED(m_status); }
    int exitCode() const { return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1; }
    int killedBy() const { return m_ended && WIFSIGNALED(m_status) ? WTERMSIG(m_status) : 0; }

    QString endText() const
    {
        if (!m_ended) {
            return QStringLiteral("still running");
        }
        if (WIFSIGNALED(m_status)) {
            const int number = WTERMSIG(m_status);
            return QStringLiteral("killed by signal %1 (%2)").arg(number).arg(QString::fromLatin1(::strsignal(number)));
        }
        return QStringLiteral("exited with status %1").arg(WEXITSTATUS(m_status));
    }

    // From /proc: whether the child has a handler for `number`, and the CPU
    // time it used so far, in clock ticks, with its scheduling state.
    bool catches(int number) const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_pid));
        if (!status.open(QIODevice::ReadOnly)) {
            return false;
        }
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("SigCgt:")) {
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (number - 1)) & 1;
            }
        }
        return false;
    }
    qint64 cpuTicks(char *state = nullptr) const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(m_pid));
        if (!stat.open(QIODevice::ReadOnly)) {
            return -1;
        }
        const QByteArray text = stat.readAll();
        const QByteArrayList fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13) {
            return -1;
        }
        if (state) {
            *state = fields[0].isEmpty() ? '?' : fields[0][0];
        }
        return fields[11].toLongLong() + fields[12].toLongLong();
    }

private:
    static void chownTree(const QString &dir, uid_t user)
    {
        [[maybe_unused]] int ignored = ::chown(QFile::encodeName(dir).constData(), user, user);
        QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            ignored = ::lchown(QFile::encodeName(it.next()).constData(), user, user);
        }
    }

    pid_t m_pid = -1;
    bool m_ended = false;
    int m_status = 0;
    int m_output = -1;
    QByteArray m_received;
    QElapsedTimer m_timer;
};
