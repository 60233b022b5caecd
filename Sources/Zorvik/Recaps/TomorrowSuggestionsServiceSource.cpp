#include "TomorrowSuggestionsServiceSource.h"

#include "Recaps/TomorrowSuggestionsService.h"

namespace zorvik {

TomorrowSuggestionsServiceSource::TomorrowSuggestionsServiceSource(TomorrowSuggestionsService& service,
                                                                   QObject* parent)
    : TodoSuggestionsSource(parent)
    , m_service(&service)
{
    connect(&service, &TomorrowSuggestionsService::changed, this, &TodoSuggestionsSource::changed);
}

QList<TodoItem> TomorrowSuggestionsServiceSource::items() const
{
    return m_service ? m_service->items() : QList<TodoItem>();
}

bool TomorrowSuggestionsServiceSource::needsConfiguration() const
{
    return m_service && m_service->needsConfiguration();
}

bool TomorrowSuggestionsServiceSource::isLoading() const { return m_service && m_service->isLoading(); }

std::optional<QString> TomorrowSuggestionsServiceSource::failureSummary() const
{
    return m_service ? m_service->failureSummary() : std::nullopt;
}

std::optional<QString> TomorrowSuggestionsServiceSource::completionError() const
{
    return m_service ? m_service->completionError() : std::nullopt;
}

std::optional<QString> TomorrowSuggestionsServiceSource::errorMessage() const
{
    return m_service ? m_service->errorMessage() : std::nullopt;
}

void TomorrowSuggestionsServiceSource::refresh(double now, bool force)
{
    if (m_service)
        m_service->refresh(now, force);
}

void TomorrowSuggestionsServiceSource::toggleCompletion(const QUuid& id)
{
    if (m_service)
        m_service->toggleCompletion(id);
}

} // namespace zorvik
