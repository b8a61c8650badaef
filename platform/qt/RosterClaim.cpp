/*
 * Claims a roster's directory through a lock and has the event loop answer requests on the lock's
 * socket, using whichever callback is stored at that moment.
 */
#include "RosterClaim.h"

#include <QSocketNotifier>

struct RosterClaim::Native
{
    explicit Native(std::intptr_t socket)
        : requests(qintptr(socket), QSocketNotifier::Read)
    {
    }

    QSocketNotifier requests;
};

RosterClaim::RosterClaim() = default;

RosterClaim::~RosterClaim() = default;

bool RosterClaim::claim(const std::string &directory)
{
    if (!m_lock.claim(directory)) {
        return false;
    }
    // Without a request socket the claim still holds; only requests go unheard.
    if (m_lock.requestSocket() >= 0) {
        m_native = std::make_unique<Native>(m_lock.requestSocket());
        QObject::connect(&m_native->requests, &QSocketNotifier::activated, &m_native->requests,
                         [this] { m_lock.answerRequest(m_bringForward); });
    }
    return true;
}

void RosterClaim::onRequest(std::function<void()> bringForward)
{
    m_bringForward = std::move(bringForward);
}
