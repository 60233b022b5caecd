#include "Platform/SecureFocus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zorvik;

namespace {

constexpr qint64 kMail = 101;
constexpr qint64 kBank = 202;

SecureFocus::Moment at(int milliseconds)
{
    return SecureFocus::Moment(std::chrono::milliseconds(1'000'000 + milliseconds));
}

/// One report, in the order the reports reach the rule; `when` is when it happened.
struct Report {
    enum Kind { focus, front } kind;
    qint64 pid;
    int when;
    bool activeAfter;
};

} // namespace

// Password focus from the accessibility side, the window in front from the
// window system: each arrives late by its own delivery, and the rule orders
// them by when they happened.
TEST(SecureFocus, APasswordFocusLastsUntilAnotherProgramComesToTheFrontAfterIt)
{
    const struct {
        const char* name;
        std::vector<Report> reports;
    } cases[] = {
        { "set, and the focus moving on",
          { { Report::focus, kBank, 10, true }, { Report::focus, 0, 20, false } } },
        { "another program comes to the front",
          { { Report::front, kBank, 0, false }, { Report::focus, kBank, 10, true }, { Report::front, kMail, 20, false } } },
        { "the field's own program comes to the front (its focus came first)",
          { { Report::front, kMail, 0, false }, { Report::focus, kBank, 10, true }, { Report::front, kBank, 20, true } } },
        // The front was read (mail) before the bank's field took the focus, and
        // the read is handled after the focus report: the read knew nothing of it.
        { "a focus that comes between the front's read and its handling",
          { { Report::focus, kBank, 20, true }, { Report::front, kMail, 10, true } } },
        { "… stays until a later front change",
          { { Report::focus, kBank, 20, true }, { Report::front, kMail, 10, true }, { Report::front, kMail, 30, false } } },
        // The bank was left (mail read in front) before its focus report arrived.
        { "a focus report older than the front change that left it",
          { { Report::front, kMail, 20, false }, { Report::focus, kBank, 10, false } } },
        { "a front read overtaken by a newer one",
          { { Report::focus, kBank, 10, true }, { Report::front, kBank, 30, true }, { Report::front, kMail, 20, true } } },
        { "the same change told twice",
          { { Report::front, kBank, 0, false }, { Report::focus, kBank, 10, true }, { Report::front, kBank, 0, true },
            { Report::front, kBank, 0, true } } },
        { "a front of no known process",
          { { Report::focus, kBank, 10, true }, { Report::front, 0, 20, false } } },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        SecureFocus focus;
        EXPECT_FALSE(focus.isActive());
        for (size_t index = 0; index < row.reports.size(); ++index) {
            const Report& report = row.reports[index];
            if (report.kind == Report::focus)
                focus.focused(report.pid, at(report.when));
            else
                focus.frontChanged(report.pid, at(report.when));
            EXPECT_EQ(focus.isActive(), report.activeAfter) << "after report " << index;
        }
    }
}
