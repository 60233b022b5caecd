#include "Platform/SecureFocus.h"

namespace zorvik {

void SecureFocus::focused(qint64 pid, Moment at)
{
    const std::lock_guard lock(m_mutex);
    if (pid != 0 && m_hasFront && at < m_frontReadAt && pid != m_front) {
        // Another process came to the front after this focus: it is not in front any more.
        m_process = 0;
        return;
    }
    m_process = pid;
    m_since = at;
}

void SecureFocus::frontChanged(qint64 pid, Moment readAt)
{
    const std::lock_guard lock(m_mutex);
    // Two readers may hand in the same change, or one read may be overtaken by a newer one.
    if (m_hasFront && readAt < m_frontReadAt)
        return;
    m_hasFront = true;
    m_front = pid;
    m_frontReadAt = readAt;
    // The process now in front may have focused its field before the window
    // system's word arrived; its own focus events tell the rest.
    if (m_process != 0 && m_process != pid && m_since < readAt)
        m_process = 0;
}

bool SecureFocus::isActive() const
{
    const std::lock_guard lock(m_mutex);
    return m_process != 0;
}

} // namespace zorvik
