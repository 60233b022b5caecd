#pragma once

#include "Recaps/TodoSuggestionsSource.h"

#include <QPointer>

namespace zorvik {

class TomorrowSuggestionsService;

/// The to-do card's view of the to-do suggestions service.
class TomorrowSuggestionsServiceSource final : public TodoSuggestionsSource {
    Q_OBJECT
public:
    explicit TomorrowSuggestionsServiceSource(TomorrowSuggestionsService& service, QObject* parent = nullptr);

    QList<TodoItem> items() const override;
    bool needsConfiguration() const override;
    bool isLoading() const override;
    std::optional<QString> failureSummary() const override;
    std::optional<QString> completionError() const override;
    std::optional<QString> errorMessage() const override;
    void refresh(double now, bool force) override;
    void toggleCompletion(const QUuid& id) override;

private:
    QPointer<TomorrowSuggestionsService> m_service;
};

} // namespace zorvik
