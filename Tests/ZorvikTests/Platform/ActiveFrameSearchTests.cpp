#include "Platform/Linux/ActiveFrameSearch.h"

#include "Fakes/FakeAccessibility.h"

#include <gtest/gtest.h>

namespace zorvik {
namespace {

using test::FakeAccessibilityElement;
using test::fakeElement;

std::shared_ptr<FakeAccessibilityElement> window(qint64 pid, bool active, bool defunct = false)
{
    auto element = fakeElement(AccessibilityRole::frame, QStringLiteral("window"));
    element->pid = pid;
    element->stateValue.active = active;
    element->stateValue.defunct = defunct;
    return element;
}

std::shared_ptr<FakeAccessibilityElement> application(qint64 pid, std::vector<AccessibilityElementRef> windows)
{
    auto element = fakeElement(AccessibilityRole::application, QStringLiteral("app"));
    element->pid = pid;
    element->children = std::move(windows);
    return element;
}

TEST(ActiveFrameSearch, FindsTheActiveWindowAndSkipsWhatCannotAnswer)
{
    auto desktop = fakeElement(AccessibilityRole::other);
    auto broken = window(2, true);
    broken->statesFail = true;
    auto gone = window(3, true, true);
    auto active = window(4, true);
    desktop->children = { application(1, { window(1, false) }), application(2, { broken }), application(3, { gone }),
                          nullptr, application(4, { window(4, false), active }) };
    const std::optional<ActiveFrameSearch::Found> found = ActiveFrameSearch::find(*desktop);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->window.get(), active.get());
    EXPECT_EQ(found->processID, 4);

    auto quiet = fakeElement(AccessibilityRole::other);
    quiet->children = { application(1, { window(1, false) }) };
    EXPECT_FALSE(ActiveFrameSearch::find(*quiet));
}

TEST(ActiveFrameSearch, StaysWithinItsBoundsWhateverTheRegistryHolds)
{
    // An application claiming thousands of windows and a registry claiming
    // thousands of applications: only the bounded first ones are looked at.
    auto desktop = fakeElement(AccessibilityRole::other);
    auto crowded = application(1, {});
    for (int i = 0; i < ActiveFrameSearch::maximumWindowsPerApplication; ++i)
        crowded->children.push_back(window(1, false));
    auto hidden = window(1, true);
    crowded->children.push_back(hidden);
    crowded->reportedChildCount = 5000;
    desktop->children.push_back(crowded);
    for (int i = 0; i < ActiveFrameSearch::maximumApplications; ++i)
        desktop->children.push_back(application(100 + i, { window(100 + i, false) }));
    auto late = application(999, { window(999, true) });
    desktop->children.push_back(late);
    desktop->reportedChildCount = 100000;
    EXPECT_FALSE(ActiveFrameSearch::find(*desktop));
    EXPECT_LT(hidden->reads.load() + late->reads.load(), 1);

    // A deadline that has passed stops it before the first read.
    auto reachable = fakeElement(AccessibilityRole::other);
    reachable->children = { application(5, { window(5, true) }) };
    EXPECT_FALSE(ActiveFrameSearch::find(*reachable, [] { return true; }));
    EXPECT_EQ(reachable->reads.load(), 0);
}

} // namespace
} // namespace zorvik
