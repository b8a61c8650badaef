#include "RosterClaim.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int AnswerMs = 3000;
const QByteArray request = "bring forward\n";
const QByteArray answer = "brought forward\n";

// A directory no other user may enter, where the claim's lock and socket
// live: what any user may open (the roster's directory, a name in the
// abstract namespace) any user could hold against the owner. The session's
// runtime directory, else one of this user's own in the temporary directory;
// empty when neither is this user's alone.
QByteArray privateDirectory()
{
    const auto isPrivate = [](const QByteArray &path) {
        struct stat info;
        return path.startsWith('/') && ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode)
            && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
    };
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (isPrivate(runtime)) {
        return runtime;
    }
    const QByteArray own = QFile::encodeName(QDir::tempPath()) + "/korvendel-" + QByteArray::number(::geteuid());
    ::mkdir(own.constData(), 0700);
    return isPrivate(own) ? own : QByteArray();
}

// A local stream socket for the file name `path`; -1 when the name is too long.
int localSocket(const QByteArray &path, sockaddr_un &where, socklen_t &length)
{
    std::memset(&where, 0, sizeof where);
    where.sun_family = AF_UNIX;
    if (std::size_t(path.size()) >= sizeof where.sun_path) {
        return -1;
    }
    std::memcpy(where.sun_path, path.constData(), std::size_t(path.size()));
    length = socklen_t(offsetof(sockaddr_un, sun_path) + std::size_t(path.size()) + 1);
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

// Waits up to AnswerMs for `fd` to become ready for `events`.
bool ready(int fd, short events)
{
    pollfd poller{fd, events, 0};
    int result;
    do {
        result = ::poll(&poller, 1, AnswerMs);
    } while (result < 0 && errno == EINTR);
    return result == 1 && (poller.revents & events);
}

// Reads one short line; the other side writes it whole at once.
QByteArray readLine(int fd)
{
    char buffer[64];
    ssize_t got;
    do {
        got = ::read(fd, buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    return got > 0 ? QByteArray(buffer, got) : QByteArray();
}

bool sendAll(int fd, const QByteArray &bytes)
{
    return ::send(fd, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
}

} // namespace

RosterClaim::~RosterClaim()
{
    delete m_requests;
    if (m_listener >= 0) {
        // Removed while the lock is still held: no later start has bound it yet.
        ::unlink(m_socketPath.constData());
        ::close(m_listener);
    }
    if (m_lock >= 0) {
        ::close(m_lock);
    }
}

bool RosterClaim::claim(const std::string &directoryName)
{
    const QFileInfo info(QString::fromStdString(directoryName));
    const QString canonical = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray place = privateDirectory();
    if (place.isEmpty()) {
        return true;
    }
    const QByteArray name = place + "/korvendel-"
        + QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha256).toHex().left(32);
    m_socketPath = name + ".socket";
    m_lock = ::open((name + ".lock").constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_lock < 0) {
        return true;
    }
    int locked;
    do {
        locked = ::flock(m_lock, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(m_lock);
        m_lock = -1;
        return !held;
    }

    // Without the socket a later start cannot find this window; it then
    // tells the user the roster is open, which still keeps the file safe.
    sockaddr_un where;
    socklen_t length;
    // A socket file left by a killed window is this claim's to replace.
    ::unlink(m_socketPath.constData());
    m_listener = localSocket(m_socketPath, where, length);
    if (m_listener >= 0
        && (::bind(m_listener, reinterpret_cast<sockaddr *>(&where), length) != 0 || ::listen(m_listener, 4) != 0)) {
        ::close(m_listener);
        m_listener = -1;
    }
    if (m_listener >= 0) {
        m_requests = new QSocketNotifier(m_listener, QSocketNotifier::Read);
        connect(m_requests, &QSocketNotifier::activated, this, &RosterClaim::answerRequest);
    }
    return true;
}

void RosterClaim::onRequest(std::function<void()> bringForward)
{
    m_bringForward = std::move(bringForward);
}

void RosterClaim::answerRequest()
{
    const int caller = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (caller < 0) {
        return;
    }
    // The caller writes its request at once; one that does not is not waited for long.
    if (ready(caller, POLLIN) && readLine(caller) == request && m_bringForward) {
        m_bringForward();
        sendAll(caller, answer);
    }
    ::close(caller);
}

bool RosterClaim::askHolder()
{
    sockaddr_un where;
    socklen_t length;
    const int fd = localSocket(m_socketPath, where, length);
    if (fd < 0) {
        return false;
    }
    // A holder that is stopped or busy may never answer: every step of the
    // request gives up by itself, since no event loop serves SIGTERM yet.
    const timeval bound{AnswerMs / 1000, AnswerMs % 1000 * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    const bool answered = ::connect(fd, reinterpret_cast<sockaddr *>(&where), length) == 0 && sendAll(fd, request)
        && ready(fd, POLLIN) && readLine(fd) == answer;
    ::close(fd);
    return answered;
}
