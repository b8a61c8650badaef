#pragma once

#include <QObject>
#include <QString>

#include <string>

#include <functional>

class QSocketNotifier;

// One window per roster and user. The first start in a directory claims the
// roster kept there: a lock file named after the directory's real path, in a
// directory of this user's alone, which the system unlocks when the process
// ends in any way, SIGKILL included, and a local socket beside it by which
// later starts find the window. A later start in the same directory, by any
// path to it, asks that window to come forward and ends; a start in another
// directory claims its own roster. Another user can hold neither.
class RosterClaim : public QObject
{
public:
    RosterClaim() = default;
    RosterClaim(const RosterClaim &) = delete;
    RosterClaim &operator=(const RosterClaim &) = delete;
    ~RosterClaim() override;

    // Claims the roster in `directory`; false when another Korvendel of this
    // user holds it.
    // Where no lock can be had (no private directory, no such lock on its
    // file system) the roster is taken as unclaimed, and the start goes on.
    bool claim(const std::string &directory);
    // While claimed: `bringForward` runs on every later start's request.
    void onRequest(std::function<void()> bringForward);
    // Not claimed: asks the holder to bring its window forward; false when
    // it did not answer within a few seconds.
    bool askHolder();

private:
    void answerRequest();

    QByteArray m_socketPath; // from the directory's canonical path
    int m_lock = -1;
    int m_listener = -1;
    QSocketNotifier *m_requests = nullptr;
    std::function<void()> m_bringForward;
};
