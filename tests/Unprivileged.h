#pragma once

// Root passes every permission check, so a test of a file the user may not
// write runs its work in a child process that has given up root: as the
// nobody user, owning the test's directory. Without root the child simply
// runs as the current user.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>

#include <functional>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

inline QByteArray runUnprivileged(const QString &dir, const std::function<QByteArray()> &work)
{
    int channel[2];
    if (::pipe(channel) != 0) {
        return "<no pipe>";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (::geteuid() == 0) {
            const uid_t nobody = 65534;
            QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            [[maybe_unused]] int ignored = ::chown(QFile::encodeName(dir).constData(), nobody, nobody);
            while (it.hasNext()) {
                ignored = ::lchown(QFile::encodeName(it.next()).constData(), nobody, nobody);
            }
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
                ::_exit(3);
            }
        }
        const QByteArray result = work();
        [[maybe_unused]] const ssize_t written = ::write(channel[1], result.constData(), size_t(result.size()));
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray result;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0) {
        result.append(buffer, got);
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "<child failed>";
    }
    return result;
}
