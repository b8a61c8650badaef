#include "RosterLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string_view>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int AnswerMs = 3000;
constexpr std::string_view request = "bring forward\n";
constexpr std::string_view answer = "brought forward\n";

// A directory no other user may enter, where the claim's lock and socket
// live: what any user may open (the roster's directory, a name in the
// abstract namespace) any user could hold against the owner. The session's
// runtime directory, else one of this user's own in the temporary directory;
// empty when neither is this user's alone.
std::string privateDirectory()
{
    const auto isPrivate = [](const std::string &path) {
        struct stat info;
        return path.starts_with('/') && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)
            && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
    };
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && isPrivate(runtime)) {
        return runtime;
    }
    const char *tmp = std::getenv("TMPDIR");
    std::string temporary = tmp && *tmp ? tmp : "/tmp";
    while (temporary.size() > 1 && temporary.back() == '/') {
        temporary.pop_back();
    }
    const std::string own = temporary + "/korvendel-" + std::to_string(::geteuid());
    ::mkdir(own.c_str(), 0700);
    return isPrivate(own) ? own : std::string();
}

// The directory's real path, or where it does not resolve its absolute one.
std::string canonicalPath(const std::string &directory)
{
    if (char *resolved = ::realpath(directory.c_str(), nullptr)) {
        std::string canonical(resolved);
        std::free(resolved);
        return canonical;
    }
    std::error_code ignored;
    return std::filesystem::absolute(directory, ignored).lexically_normal().string();
}

// A local stream socket for the file name `path`; -1 when the name is too long.
int localSocket(const std::string &path, sockaddr_un &where, socklen_t &length)
{
    std::memset(&where, 0, sizeof where);
    where.sun_family = AF_UNIX;
    if (path.size() >= sizeof where.sun_path) {
        return -1;
    }
    std::memcpy(where.sun_path, path.data(), path.size());
    length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + 1);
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
std::string readLine(int fd)
{
    char buffer[64];
    ssize_t got;
    do {
        got = ::read(fd, buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    return got > 0 ? std::string(buffer, std::size_t(got)) : std::string();
}

bool sendAll(int fd, std::string_view bytes)
{
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

} // namespace

RosterLock::~RosterLock()
{
    if (m_listener >= 0) {
        // Removed while the lock is still held: no later start has bound it yet.
        ::unlink(m_holderName.c_str());
        ::close(int(m_listener));
    }
    if (m_lock >= 0) {
        ::close(int(m_lock));
    }
}

bool RosterLock::claim(const std::string &directory)
{
    const std::string place = privateDirectory();
    if (place.empty()) {
        return true;
    }
    const std::string name = place + "/" + nameOf(canonicalPath(directory));
    m_holderName = name + ".socket";
    const int lock = ::open((name + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0) {
        return true;
    }
    int locked;
    do {
        locked = ::flock(lock, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(lock);
        return !held;
    }
    m_lock = lock;

    // Without the socket a later start cannot find this window; it then
    // tells the user the roster is open, which still keeps the file safe.
    sockaddr_un where;
    socklen_t length;
    // A socket file left by a killed window is this claim's to replace.
    ::unlink(m_holderName.c_str());
    const int listener = localSocket(m_holderName, where, length);
    if (listener >= 0
        && (::bind(listener, reinterpret_cast<sockaddr *>(&where), length) != 0 || ::listen(listener, 4) != 0)) {
        ::close(listener);
        return true;
    }
    m_listener = listener;
    return true;
}

void RosterLock::answerRequest(const std::function<void()> &bringForward)
{
    const int caller = ::accept4(int(m_listener), nullptr, nullptr, SOCK_CLOEXEC);
    if (caller < 0) {
        return;
    }
    // The caller writes its request at once; one that does not is not waited for long.
    if (ready(caller, POLLIN) && readLine(caller) == request && bringForward) {
        bringForward();
        sendAll(caller, answer);
    }
    ::close(caller);
}

bool RosterLock::askHolder()
{
    sockaddr_un where;
    socklen_t length;
    const int fd = localSocket(m_holderName, where, length);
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
