#pragma once

#include <cstdint>
#include <functional>
#include <string>

// One window per roster and user. The first start in a directory claims the
// roster kept there: a lock named after the directory's real path, which no
// other user can take and which the system lets go when the process ends in
// any way, a kill included. On POSIX it is a lock file in a directory of this
// user's alone, with a local socket beside it by which later starts find the
// window; on Windows a named mutex of the user's session, and a message-only
// window of the lock's name that RosterClaim makes. A later start in the same
// directory, by any path to it, asks that window to come forward and ends; a
// start in another directory claims its own roster.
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
    // event loop to watch; -1 when there is none, and always on Windows,
    // where the request comes as a message to the holder's window.
    std::intptr_t requestSocket() const { return m_listener; }
    // A request came (the socket is readable, or the window got
    // RequestMessage): takes it, runs `bringForward` and tells the caller it did.
    void answerRequest(const std::function<void()> &bringForward);
    // The name a later start finds the holder by, once claim() ran: the
    // socket's path, or on Windows the class of the holder's window.
    const std::string &holderName() const { return m_holderName; }
    // Windows: the registered message a later start sends the holder's
    // window; its answer is nonzero once the window came forward.
    static constexpr const char16_t *RequestMessage = u"korvendel-bring-forward";
    // Not claimed: asks the holder to bring its window forward; false when
    // it did not answer within a few seconds.
    bool askHolder();

private:
    // The name of the lock and the holder for the directory's real path: the
    // same in every run, short enough for a socket's address.
    static std::string nameOf(const std::string &canonicalPath);

    std::string m_holderName;  // from the directory's canonical path
    std::intptr_t m_lock = -1; // the system's handles, or -1
    std::intptr_t m_listener = -1;
};
