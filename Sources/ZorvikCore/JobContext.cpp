#include "JobContext.h"

namespace zorvik {

namespace {
thread_local JobContext::Values t_values;

JobContext::Values emptyValues()
{
    static const JobContext::Values empty = std::make_shared<const QVariantMap>();
    return empty;
}
} // namespace

JobContext::Values JobContext::current() { return t_values ? t_values : emptyValues(); }

QVariant JobContext::value(const QString& key) { return current()->value(key); }

JobContext::Scope::Scope(Values values) : m_previous(t_values) { t_values = std::move(values); }

JobContext::Scope::Scope(const QString& key, const QVariant& value) : m_previous(t_values)
{
    QVariantMap map = *current();
    map.insert(key, value);
    t_values = std::make_shared<const QVariantMap>(std::move(map));
}

JobContext::Scope::~Scope() { t_values = m_previous; }

} // namespace zorvik
