#include "Platform/AccessibilityContentReader.h"

#include "Platform/PrivateBrowsing.h"
#include "ContentText.h"
#include "Graphemes.h"
#include "L10n.h"
#include "Redaction/Redaction.h"
#include "UptimeClock.h"

#include <QUrl>

namespace zorvik::AccessibilityContentReader {

namespace {

/// Roles whose text is read (the text interface).
bool isValueRole(AccessibilityRole role)
{
    switch (role) {
    case AccessibilityRole::staticText:
    case AccessibilityRole::label:
    case AccessibilityRole::text:
    case AccessibilityRole::entry:
    case AccessibilityRole::paragraph:
    case AccessibilityRole::comboBox:
    case AccessibilityRole::documentText:
        return true;
    default:
        return false;
    }
}

/// Roles whose name and description are read: the value roles and the
/// labelled controls.
bool isLabelRole(AccessibilityRole role)
{
    switch (role) {
    case AccessibilityRole::heading:
    case AccessibilityRole::link:
    case AccessibilityRole::tableCell:
    case AccessibilityRole::tableRow:
    case AccessibilityRole::listItem:
    case AccessibilityRole::pushButton:
    case AccessibilityRole::menuItem:
    case AccessibilityRole::checkBox:
    case AccessibilityRole::radioButton:
        return true;
    default:
        return isValueRole(role);
    }
}

/// A web page's address as the document reports it; nothing unless it is a URL.
std::optional<QString> pageAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

const Limits& Limits::automatic()
{
    static const Limits limits { ContentLimits::automatic, 12, 1000, 0.5, 0.05, false };
    return limits;
}

const Limits& Limits::appshot()
{
    static const Limits limits { ContentLimits::appshot, 24, 6000, 2.0, 0.1, true };
    return limits;
}

bool isLikelyPrivateBrowserWindow(const QString& applicationID, const std::optional<QString>& title)
{
    return PrivateBrowsing::isLikelyPrivateBrowserWindow(applicationID, title);
}

Capture::Capture(std::shared_ptr<AccessibilityContentCancellation> cancellation, const Limits& limits,
                 AccessibilityDesktop& desktop, std::shared_ptr<Clock> uptime)
    : m_limits(limits)
    , m_cancellation(std::move(cancellation))
    , m_desktop(desktop)
    , m_uptime(uptime ? std::move(uptime) : UptimeClock::shared())
    , m_deadline(m_uptime->now() + limits.timeBudget)
{
}

bool Capture::withinBudget()
{
    if (m_cancellation && m_cancellation->isCancelled()) {
        m_cancelled = true;
        return false;
    }
    if (m_permissionLost || m_privacyStopped)
        return false;
    if (m_desktop.secureInputActive()) {
        m_privacyStopped = true;
        return false;
    }
    if (m_uptime->now() >= m_deadline) {
        m_truncated = true;
        return false;
    }
    return true;
}

bool Capture::atCharacterLimit() const
{
    return m_characterCount >= m_limits.content.characters;
}

// One read: only within the budget; a failed read (timeout, element gone,
// error) marks the walk read-failed and truncated and counts as undetermined,
// as does a read after which the budget no longer holds.
template <typename T, typename Read>
AccessibilityRead<T> Capture::read(Read&& read)
{
    if (!withinBudget())
        return AccessibilityRead<T>::failed();
    AccessibilityRead<T> value = read();
    if (!value.determined()) {
        m_readFailed = true;
        m_truncated = true;
    }
    if (!withinBudget())
        return AccessibilityRead<T>::failed();
    return value;
}

bool Capture::markVisited(const AccessibilityElementRef& element)
{
    std::vector<AccessibilityElementRef>& bucket = m_visited[element->identityHash()];
    for (const AccessibilityElementRef& seen : bucket) {
        if (seen->isSame(*element))
            return false;
    }
    bucket.push_back(element);
    return true;
}

void Capture::visit(const AccessibilityElementRef& element, int depth)
{
    if (!element || !withinBudget())
        return;
    if (m_nodes >= m_limits.content.nodes || depth > m_limits.depth || atCharacterLimit()) {
        m_truncated = true;
        return;
    }
    // Shared and cyclic elements are visited once.
    if (!markVisited(element))
        return;

    // Only what is on screen is the window's text: an element that is not
    // showing (a closed menu and its items, a page behind another) is skipped
    // with its subtree and spends none of the walk's budgets but the time of
    // asking. A state that cannot be read skips the subtree.
    const AccessibilityRead<AccessibilityStates> states
        = read<AccessibilityStates>([&] { return element->states(); });
    if (states.hasValue() && !states.value().defunct && !(states.value().visible && states.value().showing))
        return;
    ++m_nodes;
    if (!states.determined())
        return;
    if (!states.hasValue() || states.value().defunct) {
        m_readFailed = true;
        m_truncated = true;
        return;
    }

    // The role tells a password field: one that cannot be read skips the element and its subtree.
    const AccessibilityRead<AccessibilityRole> roleRead = read<AccessibilityRole>([&] { return element->role(); });
    if (!roleRead.determined())
        return;
    const std::optional<AccessibilityRole> role = roleRead.optional();
    if (role == AccessibilityRole::passwordText)
        return;

    if (role) {
        if (!m_pageURL && *role == AccessibilityRole::documentWeb) {
            for (const QString& key : { QStringLiteral("DocURL"), QStringLiteral("URI") }) {
                const AccessibilityRead<QString> url
                    = read<QString>([&] { return element->documentAttribute(key); });
                if (url.hasValue()) {
                    m_pageURL = pageAddress(url.value());
                    break;
                }
                if (!url.determined())
                    break;
            }
        }
        if (isValueRole(*role))
            appendValue(element);
        if (isLabelRole(*role)) {
            const AccessibilityRead<QString> name = read<QString>([&] { return element->name(); });
            if (name.hasValue())
                append(name.value());
            const AccessibilityRead<QString> description = read<QString>([&] { return element->description(); });
            if (description.hasValue())
                append(description.value());
        }
    }

    // Children.
    if (!withinBudget())
        return;
    if (atCharacterLimit()) {
        m_truncated = true;
        return;
    }
    const qint64 room = m_limits.content.nodes - m_nodes;
    if (room <= 0) {
        m_truncated = true;
        return;
    }
    const AccessibilityRead<int> count = read<int>([&] { return element->childCount(); });
    if (!count.hasValue())
        return;
    const qint64 children = qMax(0, count.value());
    if (children > room)
        m_truncated = true;
    if (depth >= m_limits.depth) {
        if (children > 0)
            m_truncated = true;
        return;
    }
    // A child count that lies costs at most `room` asks.
    const qint64 visits = qMin(children, room);
    for (qint64 index = 0; index < visits; ++index) {
        if (!withinBudget() || m_nodes >= m_limits.content.nodes || atCharacterLimit()) {
            m_truncated = true;
            return;
        }
        const AccessibilityRead<AccessibilityElementRef> child
            = read<AccessibilityElementRef>([&] { return element->child(int(index)); });
        if (!child.hasValue() || !child.value()) {
            // Fewer children than the count said: some text may be missing.
            if (child.determined()) {
                m_readFailed = true;
                m_truncated = true;
            }
            continue;
        }
        visit(child.value(), depth + 1);
    }
}

// The characters [start, end) of a long value that its element shows, from
// the characters at the corners of its frame; nothing when it does not say.
std::optional<std::pair<int, int>> Capture::visibleRange(const AccessibilityElementRef& element, int count)
{
    const AccessibilityRead<QRect> frame = read<QRect>([&] { return element->extents(); });
    if (!frame.hasValue() || frame.value().isEmpty())
        return std::nullopt;
    const AccessibilityRead<int> first = read<int>([&] { return element->offsetAtPoint(frame.value().topLeft()); });
    if (!first.hasValue())
        return std::nullopt;
    const AccessibilityRead<int> last = read<int>([&] { return element->offsetAtPoint(frame.value().bottomRight()); });
    if (!last.hasValue())
        return std::nullopt;
    const int start = qBound(0, first.value(), count);
    const int end = qBound(0, last.value() + 1, count);
    if (end <= start)
        return std::nullopt;
    return std::pair(start, end);
}

// The text of a value element. Only the part that can be kept is fetched (its
// end, or around what it shows when the limits keep the visible text), with
// the context the secret scrubbing looks at around it, so a huge text never
// crosses the process boundary whole.
void Capture::appendValue(const AccessibilityElementRef& element)
{
    const AccessibilityRead<int> count = read<int>([&] { return element->characterCount(); });
    if (!count.hasValue() || count.value() <= 0)
        return;
    const int total = count.value();
    std::optional<std::pair<int, int>> visible;
    if (m_limits.keepsVisibleText && total > m_limits.attributeLength)
        visible = visibleRange(element, total);
    const int context = int(qMin<qint64>(m_limits.attributeLength * 4 + Redaction::sampleContext, total));
    const int start = visible ? qMax(0, visible->first - context) : qMax(0, total - context);
    const int end = visible ? qMin(total, visible->second + context) : total;
    const AccessibilityRead<QString> text = read<QString>([&] { return element->text(start, end); });
    if (!text.hasValue())
        return;
    if (start > 0 || end < total)
        m_truncated = true;

    // Offsets of the text interface count characters (code points); the kept
    // part is chosen in UTF-16 units. Embedded objects stand for children,
    // which are visited on their own, and are left out.
    const QString& value = text.value();
    const int from = visible ? visible->first - start : -1;
    const int to = visible ? visible->second - start : -1;
    QString cleaned;
    cleaned.reserve(value.size());
    qsizetype focusFrom = -1;
    qsizetype focusTo = -1;
    int codePoint = 0;
    for (qsizetype index = 0; index <= value.size(); ++codePoint) {
        if (codePoint == from)
            focusFrom = cleaned.size();
        if (codePoint == to)
            focusTo = cleaned.size();
        if (index == value.size())
            break;
        const qsizetype width
            = value.at(index).isHighSurrogate() && index + 1 < value.size() && value.at(index + 1).isLowSurrogate() ? 2 : 1;
        if (value.at(index) != QChar(0xFFFC))
            cleaned.append(QStringView(value).mid(index, width));
        index += width;
    }
    std::optional<ContentText::FocusRange> focus;
    if (focusFrom >= 0 && focusTo > focusFrom)
        focus = ContentText::FocusRange { focusFrom, focusTo - focusFrom };
    append(cleaned, focus);
}

void Capture::append(const QString& text, std::optional<ContentText::FocusRange> around)
{
    if (text.isEmpty() || !withinBudget() || atCharacterLimit())
        return;
    const ContentText::Retained retained = ContentText::retained(text, m_limits.attributeLength, around);
    if (retained.truncated)
        m_truncated = true;
    const qsizetype keptStart = retained.text.isEmpty() ? 0 : qsizetype(retained.text.data() - text.constData());
    QString sample = Redaction::scrubbedSample(text, keptStart, keptStart + retained.text.size());
    sample.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    sample = sample.trimmed();
    if (sample.isEmpty())
        return;
    // A text repeated anywhere in the window is kept once.
    if (m_uniqueFragments.contains(sample))
        return;
    m_uniqueFragments.insert(sample);
    const qint64 separator = m_fragments.isEmpty() ? 0 : 1;
    const qint64 space = m_limits.content.characters - m_characterCount - separator;
    if (space < 1) {
        m_truncated = true;
        return;
    }
    QString piece = Graphemes::prefix(sample, qsizetype(space));
    if (piece.size() < sample.size())
        m_truncated = true;
    m_characterCount += separator + Graphemes::count(piece);
    m_fragments.append(std::move(piece));
}

AccessibilityContentResult Capture::run(const AccessibilityElementRef& window, bool trusted)
{
    AccessibilityContentResult result;
    if (m_cancellation && m_cancellation->isCancelled()) {
        result.status = L10n::tr("Capture cancelled");
        result.outcome = AccessibilityContentResult::Outcome::cancelled;
        return result;
    }
    if (!trusted) {
        result.status = L10n::tr("Accessibility permission needed");
        result.outcome = AccessibilityContentResult::Outcome::permissionNeeded;
        return result;
    }
    m_desktop.setMessagingTimeout(m_limits.messagingTimeout);
    visit(window, 0);
    return finish();
}

AccessibilityContentResult Capture::finish()
{
    AccessibilityContentResult result;
    result.visitedNodes = m_nodes;
    result.truncated = m_truncated;
    if (m_cancelled || (m_cancellation && m_cancellation->isCancelled())) {
        result.status = L10n::tr("Capture cancelled");
        result.outcome = AccessibilityContentResult::Outcome::cancelled;
        return result;
    }
    if (m_permissionLost) {
        result.status = L10n::tr("Accessibility permission needed");
        result.outcome = AccessibilityContentResult::Outcome::permissionNeeded;
        return result;
    }
    if (m_privacyStopped) {
        result.status = L10n::tr("Skipped — secure context");
        result.outcome = AccessibilityContentResult::Outcome::secure;
        return result;
    }
    const QString text = m_fragments.join(QLatin1Char('\n'));
    if (!text.isEmpty()) {
        result.snapshot = ContentSnapshot(text, m_nodes, m_truncated, m_limits.content);
        result.status = m_truncated ? L10n::tr("Captured — limited") : L10n::tr("Captured");
        result.outcome = AccessibilityContentResult::Outcome::captured;
        result.pageURL = m_pageURL;
        return result;
    }
    if (m_readFailed) {
        result.status = L10n::tr("Accessibility content unavailable");
        result.outcome = AccessibilityContentResult::Outcome::failed;
    } else if (m_truncated) {
        result.status = L10n::tr("No content within capture limits");
        result.outcome = AccessibilityContentResult::Outcome::failed;
    } else {
        result.status = L10n::tr("No readable content");
        result.outcome = AccessibilityContentResult::Outcome::empty;
    }
    return result;
}

} // namespace zorvik::AccessibilityContentReader
