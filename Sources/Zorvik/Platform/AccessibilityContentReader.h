#pragma once

#include "Platform/AccessibilityContentCancellation.h"
#include "Platform/AccessibilityContentResult.h"
#include "Clock.h"
#include "ContentLimits.h"
#include "ContentText.h"
#include "Platform/AccessibilityDesktop.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zorvik {

/// Reads the visible text of one window from its accessibility tree, within
/// budgets of elements, depth, characters and time. Password fields and
/// everything below them, elements not showing on screen (closed menus,
/// hidden pages) and elements whose role or state cannot be read are skipped;
/// the budgets count only what is shown. Every fragment is scrubbed of certain
/// secrets before it is kept.
namespace AccessibilityContentReader {

/// The budgets of one walk.
struct Limits {
    /// Most characters (grapheme clusters) kept and most elements visited.
    ContentLimits content;
    /// The deepest level visited; the window is level 0.
    int depth = 0;
    /// Most characters kept of one value, name or description.
    qint64 attributeLength = 0;
    /// Seconds the walk may take.
    double timeBudget = 0;
    /// Seconds one read may wait for the application.
    double messagingTimeout = 0;
    /// Keep the visible part of a long value instead of its end (where the
    /// platform reports one).
    bool keepsVisibleText = false;

    /// The background capture after a window has settled.
    static const Limits& automatic();
    /// The capture of an appshot.
    static const Limits& appshot();

    friend bool operator==(const Limits&, const Limits&) = default;
};

/// True when `applicationID` is a browser and `title` marks a private window.
bool isLikelyPrivateBrowserWindow(const QString& applicationID, const std::optional<QString>& title);

/// One walk, used once, on the accessibility thread (inside a job of the
/// AccessibilityWorker). The time budget starts when the object is created,
/// so create it just before run().
class Capture {
public:
    /// `cancellation` may be null. `uptime` measures the time budget.
    Capture(std::shared_ptr<AccessibilityContentCancellation> cancellation, const Limits& limits,
            AccessibilityDesktop& desktop, std::shared_ptr<Clock> uptime = nullptr);

    /// Walks `window` and its subtree. `trusted`: the process may read other
    /// applications' trees (the caller asks the desktop's trust).
    AccessibilityContentResult run(const AccessibilityElementRef& window, bool trusted = true);

private:
    template <typename T, typename Read>
    AccessibilityRead<T> read(Read&& read);
    bool withinBudget();
    bool atCharacterLimit() const;
    void visit(const AccessibilityElementRef& element, int depth);
    bool markVisited(const AccessibilityElementRef& element);
    void appendValue(const AccessibilityElementRef& element);
    std::optional<std::pair<int, int>> visibleRange(const AccessibilityElementRef& element, int count);
    void append(const QString& text, std::optional<ContentText::FocusRange> around = std::nullopt);
    AccessibilityContentResult finish();

    Limits m_limits;
    std::shared_ptr<AccessibilityContentCancellation> m_cancellation;
    AccessibilityDesktop& m_desktop;
    std::shared_ptr<Clock> m_uptime;
    double m_deadline = 0;
    /// Visited elements by identity hash; the handles are kept so that no
    /// element's identity is reused by another during the walk.
    std::unordered_map<std::size_t, std::vector<AccessibilityElementRef>> m_visited;
    qint64 m_nodes = 0;
    QStringList m_fragments;
    QSet<QString> m_uniqueFragments;
    qint64 m_characterCount = 0;
    bool m_truncated = false;
    bool m_readFailed = false;
    bool m_privacyStopped = false;
    bool m_permissionLost = false;
    bool m_cancelled = false;
    std::optional<QString> m_pageURL;
};

} // namespace AccessibilityContentReader
} // namespace zorvik
