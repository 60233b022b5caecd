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
    QObject receiver;
    // Whether the job ran, whether it gave an answer, the answer.
    std::optional<std::optional<std::optional<bool>>> answer;
    AtspiThread::shared().run<std::optional<bool>>(
        20.0, &receiver,
        [pid, name](AccessibilityJob& job) -> std::optional<bool> {
            QList<AccessibilityElementRef> pending;
            if (AccessibilityElementRef application = job.desktop().application(pid))
                pending.append(application);
            for (int visited = 0; !pending.isEmpty() && visited < 4000 && !job.expired(); ++visited) {
                const AccessibilityElementRef element = pending.takeFirst();
                if (visited > 0 && !element->states().optional().value_or(AccessibilityStates {}).showing)
                    continue;
                if (element->name().optional() == name) {
                    AtspiAccessible* accessible = static_cast<AtspiElement*>(element.get())->accessible();
                    atspi_accessible_clear_cache(accessible);
                    const AtspiRole role = atspi_accessible_get_role(accessible, nullptr);
                    if (role == ATSPI_ROLE_CHECK_BOX || role == ATSPI_ROLE_TOGGLE_BUTTON) {
                        AtspiStateSet* states = atspi_accessible_get_state_set(accessible);
                        const bool checked = states && atspi_state_set_contains(states, ATSPI_STATE_CHECKED);
                        if (states)
                            g_object_unref(states);
                        return checked;
                    }
                }
                const int children = std::min(element->childCount().optional().value_or(0), 300);
                for (int i = 0; i < children; ++i)
                    if (auto child = element->child(i).optional(); child && *child)
                        pending.append(*child);
            }
            return std::nullopt;
        },
        [&](std::optional<std::optional<bool>> on) { answer = on; });
    waitFor([&] { return answer.has_value(); }, 25000);
    if (!answer || !*answer)
        return std::nullopt;
    return **answer;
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
