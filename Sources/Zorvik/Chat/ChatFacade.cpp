#include "ChatFacade.h"

#include "AI/AIService.h"

namespace zorvik {

AIServiceChatFacade::AIServiceChatFacade(AIService& service, QObject* parent)
    : ChatFacade(parent)
    , m_service(service)
{
    connect(&service, &AIService::didChange, this, &ChatFacade::didChange);
}

bool AIServiceChatFacade::isRunning() const { return m_service.isRunning(); }
QString AIServiceChatFacade::status() const { return m_service.status(); }
std::optional<QString> AIServiceChatFacade::errorMessage() const { return m_service.errorMessage(); }
QList<SavedAnswer> AIServiceChatFacade::answers() const { return m_service.answers(); }
AIConfiguration AIServiceChatFacade::configuration() const { return m_service.configuration(); }
bool AIServiceChatFacade::hasLastRequest() const { return m_service.lastRequest().has_value(); }
bool AIServiceChatFacade::hasAPIKey(const AIConfiguration& configuration) { return m_service.hasAPIKey(configuration); }
bool AIServiceChatFacade::ask(const QString& question, Instant from, Instant to)
{
    return m_service.ask(question, from, to);
}
void AIServiceChatFacade::cancel() { m_service.cancel(); }
void AIServiceChatFacade::retryLastRequest() { m_service.retryLastRequest(); }

} // namespace zorvik
