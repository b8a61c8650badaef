#pragma once

#include <cstdint>
#include <functional>
#include <string>

// One window per roster and user. The first start in a directory claims the
// roster kept there: a lock file named after the directory's real path, in a
// directory of this user's alone, which the system unlocks when the process
// ends in any way, SIGKILL included, and a local socket beside it by which
// later starts find the window. A later start in the same directory, by any
// path to it, asks that window to come forward and ends; a start in another
// directory claims its own roster. Another user can hold neither.
class RosterLock
{
public:
    RosterLock() = default;
    RosterLock(const RosterLock &) = delete;
    RosterLock &operator=(const RosterLock &) = delete;
    ~RosterLock();

    // Claims the roster in `directory`; false when another Korvendel of this
    // user holds it.
    // Where no lock can be had (no private directory, no such lock on its
    // file system) the roster is taken as unclaimed, and the start goes on.
    bool claim(const std::string &directory);
    // While claimed: the socket a later start's request comes in on, for the
    // event loop to watch; -1 when there is none.
    std::intptr_t requestSocket() const { return m_listener; }
    // The socket is readable: takes the request, runs `bringForward` and
    // tells the caller it did.
    void answerRequest(const std::function<void()> &bringForward);
    // Not claimed: asks the holder to bring its window forward; false when
    // it did not answer within a few seconds.
    bool askHolder();

private:
    // The name of the lock and the socket for the directory's real path: the
    // same in every run, short enough for a socket's address.
    static std::string nameOf(const std::string &canonicalPath);

    std::string m_socketPath;  // from the directory's canonical path
    std::intptr_t m_lock = -1; // the system's handles, or -1
    std::intptr_t m_listener = -1;
};
