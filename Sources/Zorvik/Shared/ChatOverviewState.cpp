#include "ChatOverviewState.h"

namespace zorvik {

void ChatOverviewState::setSnapshot(const std::optional<DayHistorySnapshot>& snapshot)
{
    if (snapshot == m_snapshot)
        return;
    m_snapshot = snapshot;
    Q_EMIT changed();
}

void ChatOverviewState::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    Q_EMIT changed();
}

void ChatOverviewState::setErrorMessage(const std::optional<QString>& message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    Q_EMIT changed();
}

} // namespace zorvik
