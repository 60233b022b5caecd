// The login item as a user meets it: tried from a clone, then installed, the
// clone deleted. The installed copy's next start makes the entry start it,
// and its settings switch says so.

#include "DesktopSession.h"
#include "LiveScreen.h"

#include "Platform/Linux/AtspiElement.h"
#include "Platform/Linux/XdgAutostartLoginItem.h"

#include "L10n.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atspi/atspi.h>

#include <gtest/gtest.h>

using namespace zorvik;
using namespace zorvik::test::live;

namespace {

/// Whether the first showing switch (a check box to assistive technology) of process `pid`
/// named `name` is on, as assistive technology reads it; nothing without one.
std::optional<bool> switchIsOn(qint64 pid, const QString& name)
{
    return readShown<bool>(pid, name, [](const AccessibilityElementRef& element) -> std::optional<bool> {
        AtspiAccessible* accessible = static_cast<AtspiElement*>(element.get())->accessible();
        atspi_accessible_clear_cache(accessible);
        const AtspiRole role = atspi_accessible_get_role(accessible, nullptr);
        if (role != ATSPI_ROLE_CHECK_BOX && role != ATSPI_ROLE_TOGGLE_BUTTON)
            return std::nullopt;
        AtspiStateSet* states = atspi_accessible_get_state_set(accessible);
        const bool checked = states && atspi_state_set_contains(states, ATSPI_STATE_CHECKED);
        if (states)
            g_object_unref(states);
        return checked;
    });
}

/// The program the autostart entry at `path` starts; nothing without one.
std::optional<QString> programOfEntry(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("Exec="))
            return XdgAutostartLoginItem::programOfExec(QString::fromUtf8(line.mid(5)));
    }
    return std::nullopt;
}

} // namespace

TEST(LoginItemDesktop, AnEntryLeftByADeletedCloneStartsTheCopyThatRunsAndTheSwitchShowsItOn)
{
    ZORVIK_REQUIRE_DESKTOP();
    test::AppHome home;
    // Onboarded long ago, the login item on since: only the entry is wrong.
    home.onboarded().setBool(QStringLiteral("launchAtLoginDefaultApplied"), true);
    const QString entry = home.path() + QStringLiteral("/.config/autostart/app.zorvik.mac.desktop");
    const QString clone = home.path() + QStringLiteral("/src/zorvik/build/bin/Zorvik");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(clone).absolutePath()));
    ASSERT_TRUE(QFile::copy(kProgram, clone));
    XdgAutostartLoginItem(entry, clone, QStringLiteral("Zorvik"), QStringLiteral("app.zorvik.mac")).registerItem();
    ASSERT_TRUE(QDir(home.path() + QStringLiteral("/src")).removeRecursively());

    LiveApp app(home, AppLanguage::english, { QStringLiteral("--show") });
    ASSERT_TRUE(waitFor([&] { return app.panel().has_value(); }, 15000)) << "no panel";
    ASSERT_TRUE(clickWhenShown(app.pid(), L10n::text(QStringLiteral("Settings"), AppLanguage::english)));
    std::optional<bool> on;
    EXPECT_TRUE(waitFor([&] { return (on = switchIsOn(app.pid(), QStringLiteral("Open at login"))).has_value(); }))
        << "no \"Open at login\" switch";
    EXPECT_EQ(on, std::optional<bool>(true)) << "the switch shows the login item off";
    const std::optional<QString> program = programOfEntry(entry);
    ASSERT_TRUE(program.has_value()) << "the entry is gone";
    EXPECT_EQ(QFileInfo(*program).canonicalFilePath(), QFileInfo(kProgram).canonicalFilePath());
    EXPECT_EQ(XdgAutostartLoginItem(entry, kProgram, QStringLiteral("Zorvik"), QStringLiteral("app.zorvik.mac")).status(),
              LoginItemStatus::enabled);
}
