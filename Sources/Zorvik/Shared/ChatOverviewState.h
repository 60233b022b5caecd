#pragma once

#include "DayHistorySnapshot.h"

#include <QObject>
#include <QString>

#include <optional>

namespace zorvik {

/// The selected day as the chat's overview cards read it: written by the
/// live-day screen (or fixed preview content), on the main thread. Setters
/// notify only on a real change.
class ChatOverviewState final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<DayHistorySnapshot>& snapshot() const { return m_snapshot; }
    void setSnapshot(const std::optional<DayHistorySnapshot>& snapshot);
    bool isLoading() const { return m_isLoading; }
    void setLoading(bool loading);
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const std::optional<QString>& message);

Q_SIGNALS:
    void changed();

private:
    std::optional<DayHistorySnapshot> m_snapshot;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
};

} // namespace zorvik
