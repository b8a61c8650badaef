#include "RosterClaim.h"

#include <QSocketNotifier>

RosterClaim::RosterClaim() = default;

RosterClaim::~RosterClaim() = default;

bool RosterClaim::claim(const std::string &directory)
{
    if (!m_lock.claim(directory)) {
        return false;
    }
    if (m_lock.requestSocket() >= 0) {
        m_requests = std::make_unique<QSocketNotifier>(qintptr(m_lock.requestSocket()), QSocketNotifier::Read);
        connect(m_requests.get(), &QSocketNotifier::activated, this, [this] { m_lock.answerRequest(m_bringForward); });
    }
    return true;
}

void RosterClaim::onRequest(std::function<void()> bringForward)
{
    m_bringForward = std::move(bringForward);
}
