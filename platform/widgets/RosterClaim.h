#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

// One window per roster. The first start in a directory claims the roster
// kept there: a lock on the directory itself, which the system drops when
// the process ends in any way, SIGKILL included, and a local socket by which
// later starts find the window. A later start in the same directory, by any
// path to it, asks that window to come forward and ends; a start in another
// directory claims its own roster.
class RosterClaim : public QObject
{
public:
    RosterClaim() = default;
    RosterClaim(const RosterClaim &) = delete;
    RosterClaim &operator=(const RosterClaim &) = delete;
    ~RosterClaim() override;

    // Claims the roster in `directory`; false when another Korvendel holds it.
    // A directory that cannot be locked (no such lock on its file system) is
    // taken as unclaimed, and the start goes on as before.
    bool claim(const QString &directory);
    // While claimed: `bringForward` runs on every later start's request.
    void onRequest(std::function<void()> bringForward);
    // Not claimed: asks the holder to bring its window forward; false when
    // it did not answer within a few seconds.
    bool askHolder();

private:
    void answerRequest();

    QByteArray m_address; // the socket's, from the directory's canonical path
    int m_lock = -1;
    int m_listener = -1;
    QSocketNotifier *m_requests = nullptr;
    std::function<void()> m_bringForward;
};
