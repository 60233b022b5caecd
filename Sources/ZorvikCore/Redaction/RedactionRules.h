#pragma once

#include "Redaction/RedactionRule.h"
#include "Redaction/RedactionSpan.h"
#include "Redaction/RedactionTier.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zorvik {

/// The ordered detection rules and the span finder that runs them.
struct RedactionRules {
    /// Every rule in its fixed order; a rule's position is the `order` of its
    /// spans. Built once on first use. Throws RedactionError when a pattern
    /// does not compile (every later call throws again).
    static const QList<RedactionRule>& all();

    /// The disjoint spans of the rules of `tiers` in `text`, sorted by
    /// location. Throws RedactionError when a pattern cannot run to its end;
    /// the text must then be treated as unsafe.
    static QList<RedactionSpan> spans(const QString& text, const RedactionTiers& tiers);
    /// The same over an explicit rule list.
    static QList<RedactionSpan> spans(const QString& text, const RedactionTiers& tiers,
                                      const QList<RedactionRule>& rules);

    static const QSet<char16_t>& tokenCharacters();
    static const QSet<char16_t>& alnumCharacters();

    /// The password words of the Chinese, Japanese and Korean password rule.
    static const QStringList& cjkPasswordNames();
    /// The key and token words of the Chinese, Japanese and Korean secret rule.
    static const QStringList& cjkKeyNames();

    /// The certain tier: key formats, URL passwords and authentication headers.
    static QList<RedactionRule> certainRules();
    /// The contextual tier: values named as secrets by the words around them,
    /// and vendor keys whose shape alone is not conclusive.
    static QList<RedactionRule> contextualRules();
    /// The personal tier: e-mail addresses, resident identity numbers, mobile
    /// numbers and bank card numbers.
    static QList<RedactionRule> personalRules();

private:
    /// The pattern of a value after one of `words` and an optional separator.
    static QString cjkNamed(const QStringList& words);
    /// Each word, its lower-case form and its capitalised form, without repeats.
    static QStringList spellings(const QStringList& words);
};

} // namespace zorvik
