#include "ContextChangeCoalescer.h"

#include "EventID.h"

namespace zorvik {

namespace {

QList<ActivityEvent> listOf(std::optional<ActivityEvent> event)
{
    QList<ActivityEvent> events;
    if (event)
        events.append(std::move(*event));
    return events;
}

} // namespace

QList<ActivityEvent> ContextChangeCoalescer::observe(ActivityKind kind, const ActivityContext& context,
                                                     bool newWindow, Instant at, double uptime)
{
    const bool merges = m_pending && kind != ActivityKind::appActivated
        && (!newWindow || m_pending->kind == ActivityKind::appActivated);
    if (merges) {
        m_pending->context = context;
        if (uptime - m_pending->since >= maximumDelay)
            return listOf(flush());
        return {};
    }
    std::optional<ActivityEvent> flushed = flush();
    m_pending = Pending { kind, context, at, uptime };
    return listOf(std::move(flushed));
}

std::optional<ActivityEvent> ContextChangeCoalescer::flush()
{
    if (!m_pending)
        return std::nullopt;
    Pending pending = std::move(*m_pending);
    m_pending.reset();
    if (pending.kind == ActivityKind::windowChanged && m_lastRecorded
        && m_lastRecorded->matchesIgnoringTitleStatus(pending.context))
        return std::nullopt;
    m_lastRecorded = pending.context;
    return ActivityEvent {
        .id = EventID::make(),
        .occurredAt = pending.occurredAt,
        .endedAt = std::nullopt,
        .kind = pending.kind,
        .context = std::move(pending.context),
        .count = 1,
    };
}

void ContextChangeCoalescer::reset()
{
    m_pending.reset();
    m_lastRecorded.reset();
}

} // namespace zorvik
