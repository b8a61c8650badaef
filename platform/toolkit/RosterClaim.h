#pragma once

#include "RosterLock.h"

#include <functional>
#include <memory>
#include <string>

// The roster's lock (RosterLock.h) in the event loop: while this start holds
// the roster, a later start's request brings its window forward.
class RosterClaim
{
public:
    struct Native;

    RosterClaim();
    RosterClaim(const RosterClaim &) = delete;
    RosterClaim &operator=(const RosterClaim &) = delete;
    ~RosterClaim();

    // Claims the roster in `directory`; false when another Korvendel of this
    // user holds it (see RosterLock::claim).
    bool claim(const std::string &directory);
    // While claimed: `bringForward` runs on every later start's request.
    void onRequest(std::function<void()> bringForward);
    // Not claimed: asks the holder to bring its window forward; false when
    // it did not answer within a few seconds.
    bool askHolder() { return m_lock.askHolder(); }

private:
    RosterLock m_lock;
    std::function<void()> m_bringForward;
    std::unique_ptr<Native> m_native; // the watch ends before the socket it watches
};
