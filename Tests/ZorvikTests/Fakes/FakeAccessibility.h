#pragma once

// Recording stand-ins for the accessibility seams: an element tree, a desktop
// and a worker, for logic tests of the readers.

#include "Platform/AccessibilityDesktop.h"
#include "Platform/AccessibilityWorker.h"

#include <QHash>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace zorvik::test {

/// An element whose every answer is set by the test; counts its reads.
class FakeAccessibilityElement final : public AccessibilityElement {
public:
    AccessibilityRead<AccessibilityRole> roleRead = AccessibilityRead<AccessibilityRole>::of(AccessibilityRole::other);
    AccessibilityRead<QString> nameRead = AccessibilityRead<QString>::absent();
    AccessibilityRead<QString> descriptionRead = AccessibilityRead<QString>::absent();
    AccessibilityStates stateValue;
    std::vector<AccessibilityElementRef> children;
    AccessibilityElementRef parentElement;
    qint64 pid = 0;
    QHash<QString, QString> documentAttributes;
    std::optional<QString> textValue;
    QRect frame;
    /// Failures to inject: the state set, the text (count and ranges) cannot be read.
    bool statesFail = false;
    bool textFails = false;
    /// A child count to report in place of the true one (a lying application).
    std::optional<int> reportedChildCount;
    /// The text offset at a screen point (absent when not set).
    std::function<std::optional<int>(const QPoint&)> offsetAt;
    /// The ranges asked of the text, in order.
    std::vector<std::pair<int, int>> textRequests;
    /// Each read first calls this (a test can block or count here).
    std::function<void()> onRead;
    mutable std::atomic<int> reads { 0 };

    AccessibilityRead<AccessibilityRole> role() override { return touch(), roleRead; }
    AccessibilityRead<QString> name() override { return touch(), nameRead; }
    AccessibilityRead<QString> description() override { return touch(), descriptionRead; }
    AccessibilityRead<AccessibilityStates> states() override
    {
        touch();
        return statesFail ? AccessibilityRead<AccessibilityStates>::failed()
                          : AccessibilityRead<AccessibilityStates>::of(stateValue);
    }
    AccessibilityRead<int> childCount() override
    {
        return touch(), AccessibilityRead<int>::of(reportedChildCount.value_or(int(children.size())));
    }
    AccessibilityRead<AccessibilityElementRef> child(int index) override
    {
        touch();
        if (index < 0 || index >= int(children.size()))
            return AccessibilityRead<AccessibilityElementRef>::absent();
        return AccessibilityRead<AccessibilityElementRef>::of(children[size_t(index)]);
    }
    AccessibilityRead<AccessibilityElementRef> parent() override
    {
        touch();
        return parentElement ? AccessibilityRead<AccessibilityElementRef>::of(parentElement)
                             : AccessibilityRead<AccessibilityElementRef>::absent();
    }
    AccessibilityRead<qint64> processID() override { return touch(), AccessibilityRead<qint64>::of(pid); }
    AccessibilityRead<QString> documentAttribute(const QString& key) override
    {
        touch();
        const auto it = documentAttributes.constFind(key);
        return it == documentAttributes.constEnd() ? AccessibilityRead<QString>::absent()
                                                   : AccessibilityRead<QString>::of(*it);
    }
    AccessibilityRead<int> characterCount() override
    {
        touch();
        if (textFails)
            return AccessibilityRead<int>::failed();
        return textValue ? AccessibilityRead<int>::of(int(textValue->size())) : AccessibilityRead<int>::absent();
    }
    AccessibilityRead<QString> text(int start, int end) override
    {
        touch();
        textRequests.emplace_back(start, end);
        if (textFails)
            return AccessibilityRead<QString>::failed();
        return textValue ? AccessibilityRead<QString>::of(textValue->mid(start, end - start))
                         : AccessibilityRead<QString>::absent();
    }
    AccessibilityRead<QRect> extents() override { return touch(), AccessibilityRead<QRect>::of(frame); }
    AccessibilityRead<int> offsetAtPoint(const QPoint& point) override
    {
        touch();
        const std::optional<int> offset = offsetAt ? offsetAt(point) : std::nullopt;
        return offset ? AccessibilityRead<int>::of(*offset) : AccessibilityRead<int>::absent();
    }

    bool isSame(const AccessibilityElement& other) const override { return &other == this; }
    std::size_t identityHash() const override { return std::hash<const void*>()(this); }

private:
    void touch()
    {
        ++reads;
        if (onRead)
            onRead();
    }
};

inline std::shared_ptr<FakeAccessibilityElement> fakeElement(AccessibilityRole role, const QString& name = QString())
{
    auto element = std::make_shared<FakeAccessibilityElement>();
    element->roleRead = AccessibilityRead<AccessibilityRole>::of(role);
    if (!name.isNull())
        element->nameRead = AccessibilityRead<QString>::of(name);
    return element;
}

/// A desktop of one or more processes; records the timeouts it was given and
/// counts the entry-point calls.
class FakeAccessibilityDesktop final : public AccessibilityDesktop {
public:
    struct Process {
        AccessibilityElementRef application;
        AccessibilityRead<AccessibilityElementRef> focused = AccessibilityRead<AccessibilityElementRef>::absent();
        AccessibilityRead<AccessibilityElementRef> window = AccessibilityRead<AccessibilityElementRef>::absent();
        AccessibilityRead<QString> document = AccessibilityRead<QString>::absent();
        /// The window found at any place asked (an inactive window), and the
        /// focus it kept (and the active window kept, when it shows none now).
        AccessibilityRead<AccessibilityElementRef> windowAtPlace = AccessibilityRead<AccessibilityElementRef>::absent();
        AccessibilityRead<AccessibilityElementRef> keptFocus = AccessibilityRead<AccessibilityElementRef>::absent();
    };
    QHash<qint64, Process> processes;
    bool secureInput = false;
    std::vector<double> timeouts;
    int calls = 0;

    void setMessagingTimeout(double seconds) override { timeouts.push_back(seconds); }
    AccessibilityElementRef application(qint64 pid) override { return ++calls, processes.value(pid).application; }
    AccessibilityRead<AccessibilityElementRef> focusedElement(qint64 pid) override
    {
        ++calls;
        return processes.value(pid).focused;
    }
    AccessibilityRead<AccessibilityElementRef> focusedWindow(qint64 pid) override
    {
        ++calls;
        return processes.value(pid).window;
    }
    AccessibilityRead<QString> documentLocation(const AccessibilityElementRef& window,
                                                const AccessibilityElementRef&) override
    {
        ++calls;
        for (const Process& process : processes) {
            if (process.window.hasValue() && process.window.value() == window)
                return process.document;
        }
        return AccessibilityRead<QString>::absent();
    }
    AccessibilityRead<AccessibilityElementRef> windowAt(qint64 pid, const QRect&,
                                                        const std::optional<QString>&) override
    {
        ++calls;
        return processes.value(pid).windowAtPlace;
    }
    AccessibilityRead<AccessibilityElementRef> lastFocusIn(qint64 pid, const AccessibilityElementRef& window) override
    {
        ++calls;
        const Process process = processes.value(pid);
        if ((process.windowAtPlace.hasValue() && process.windowAtPlace.value() == window)
            || (process.window.hasValue() && process.window.value() == window))
            return process.keptFocus;
        return AccessibilityRead<AccessibilityElementRef>::absent();
    }
    bool secureInputActive() override { return secureInput; }
};

/// Runs each job on a thread of its own against a fake desktop, so a test
/// can make a job hang (as a stopped client would) and see the caller go on.
class FakeAccessibilityWorker final : public AccessibilityWorker {
public:
    explicit FakeAccessibilityWorker(AccessibilityDesktop& desktop) : m_desktop(desktop) {}
    ~FakeAccessibilityWorker() override
    {
        for (std::thread& thread : m_threads)
            thread.join();
    }

    void setObservedProcess(qint64 pid) override { observed = pid; }
    qint64 observed = 0;
    std::atomic<int> jobsRun { 0 };
    /// Held by a test, every read waits for it: a slow desktop.
    std::mutex gate;

protected:
    void submit(AccessibilityJob::Deadline deadline, std::function<void(AccessibilityJob*)> body) override
    {
        m_threads.emplace_back([this, deadline, body] {
            std::lock_guard lock(m_serial);
            if (std::chrono::steady_clock::now() >= deadline) {
                body(nullptr);
                return;
            }
            ++jobsRun;
            std::lock_guard held(gate);
            AccessibilityJob job(m_desktop, deadline);
            body(&job);
        });
    }

private:
    AccessibilityDesktop& m_desktop;
    std::mutex m_serial;
    std::vector<std::thread> m_threads;
};

} // namespace zorvik::test
