#include "Redaction/RedactionDetection.h"

#include "Redaction/RedactionRules.h"

namespace zorvik {

namespace {
thread_local const QList<RedactionRule>* overriddenRules = nullptr;
}

QList<RedactionSpan> RedactionDetection::spans(const QString& text, const RedactionTiers& tiers)
{
    if (overriddenRules)
        return RedactionRules::spans(text, tiers, *overriddenRules);
    return RedactionRules::spans(text, tiers);
}

QList<RedactionRule> RedactionDetection::rulesFor(const QString& sample, const RedactionTiers& tiers)
{
    QList<RedactionRule> rules;
    for (const RedactionRule& rule : overriddenRules ? *overriddenRules : RedactionRules::all()) {
        if (tiers.contains(rule.tier) && rule.mayMatch(sample))
            rules.append(rule);
    }
    return rules;
}

QList<RedactionSpan> RedactionDetection::spans(const QString& text, const RedactionTiers& tiers,
                                               const QList<RedactionRule>& rules)
{
    return RedactionRules::spans(text, tiers, rules);
}

RedactionDetection::Override::Override(QList<RedactionRule> rules)
    : m_rules(std::move(rules))
    , m_previous(overriddenRules)
{
    overriddenRules = &m_rules;
}

RedactionDetection::Override::~Override()
{
    overriddenRules = m_previous;
}

} // namespace zorvik
