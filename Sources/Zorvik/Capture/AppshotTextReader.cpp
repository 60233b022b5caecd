#include "AppshotTextReader.h"

#include "ContentLimits.h"

#include <QStringList>

#include <vector>

namespace zorvik::AppshotTextReader {

namespace {

constexpr double readTimeout = 0.05;

bool isTextRole(AccessibilityRole role)
{
    switch (role) {
    case AccessibilityRole::text:
    case AccessibilityRole::entry:
    case AccessibilityRole::paragraph:
    case AccessibilityRole::documentText:
        return true;
    default:
        return false;
    }
}

} // namespace

AppshotTextRead read(AccessibilityJob& job, const AccessibilityElementRef& window)
{
    const ContentLimits& limits = ContentLimits::appshot;
    if (!window)
        return { AppshotTextRead::Outcome::failed, std::nullopt, std::nullopt };
    job.desktop().setMessagingTimeout(readTimeout);
    if (job.desktop().secureInputActive())
        return { AppshotTextRead::Outcome::secure, std::nullopt, std::nullopt };

    QStringList parts;
    qint64 characters = 0;
    qint64 visited = 0;
    bool truncated = false;
    bool anyRead = false;
    // Depth first, in document order.
    std::vector<AccessibilityElementRef> pending { window };
    while (!pending.empty()) {
        if (job.expired())
            return { AppshotTextRead::Outcome::cancelled, std::nullopt, std::nullopt };
        if (visited >= limits.nodes || characters >= limits.characters) {
            truncated = true;
            break;
        }
        AccessibilityElementRef element = std::move(pending.back());
        pending.pop_back();
        ++visited;
        const AccessibilityRead<AccessibilityStates> states = element->states();
        if (states.hasValue() && (states.value().defunct || (!states.value().showing && element != window)))
            continue;
        const AccessibilityRead<AccessibilityRole> role = element->role();
        if (!role.determined())
            continue;
        anyRead = true;
        // A password field's text is never read.
        if (role.hasValue() && role.value() == AccessibilityRole::passwordText)
            continue;
        QString text;
        if (role.hasValue() && isTextRole(role.value())) {
            const AccessibilityRead<int> count = element->characterCount();
            if (count.hasValue() && count.value() > 0) {
                const int end = int(std::min<qint64>(count.value(), limits.characters - characters));
                if (const AccessibilityRead<QString> read = element->text(0, end); read.hasValue())
                    text = read.value();
            }
        } else if (role.hasValue() && role.value() != AccessibilityRole::window) {
            if (const AccessibilityRead<QString> name = element->name(); name.hasValue())
                text = name.value();
        }
        text = text.trimmed();
        if (!text.isEmpty()) {
            parts.append(text);
            characters += text.size() + 1;
        }
        const AccessibilityRead<int> children = element->childCount();
        if (!children.hasValue())
            continue;
        for (int index = children.value() - 1; index >= 0; --index) {
            if (const AccessibilityRead<AccessibilityElementRef> child = element->child(index);
                child.hasValue() && child.value())
                pending.push_back(child.value());
        }
    }
    if (!anyRead)
        return { AppshotTextRead::Outcome::failed, std::nullopt, std::nullopt };
    if (parts.isEmpty())
        return { AppshotTextRead::Outcome::empty, std::nullopt, std::nullopt };
    return { AppshotTextRead::Outcome::captured, ContentSnapshot(parts.join(u'\n'), visited, truncated, limits),
             std::nullopt };
}

} // namespace zorvik::AppshotTextReader
