#pragma once

#include "Platform/GlobalShortcuts.h"

#include <QHash>
#include <QList>

namespace zorvik::test {

/// Records what the trigger asks of the keyboard and lets tests press keys.
class FakeGlobalShortcuts final : public GlobalShortcuts {
public:
    bool available = true;
    GrabResult nextGrab = GrabResult::grabbed;
    QHash<std::uint32_t, std::function<void()>> grabs;
    QHash<int, std::function<void(std::uint64_t)>> watchers;
    QList<QString> calls;
    QSet<CarbonHotKey> system;

    bool isAvailable() const override { return available; }
    GrabResult grab(std::uint32_t id, const KeyCombination& combination, std::function<void()> onPress) override
    {
        calls.append(QStringLiteral("grab %1 %2").arg(id).arg(combination.keyCode()));
        if (nextGrab == GrabResult::grabbed)
            grabs.insert(id, std::move(onPress));
        return nextGrab;
    }
    void ungrab(std::uint32_t id) override
    {
        calls.append(QStringLiteral("ungrab %1").arg(id));
        grabs.remove(id);
    }
    int watchModifiers(std::function<void(std::uint64_t)> onFlags) override
    {
        const int token = ++lastToken;
        calls.append(QStringLiteral("watch %1").arg(token));
        watchers.insert(token, std::move(onFlags));
        return token;
    }
    void stopWatchingModifiers(int token) override
    {
        calls.append(QStringLiteral("stop %1").arg(token));
        watchers.remove(token);
    }
    QSet<CarbonHotKey> systemShortcuts() const override { return system; }

    void pressGrabbed()
    {
        const auto current = grabs;
        for (const auto& onPress : current)
            onPress();
    }
    void flags(std::uint64_t value)
    {
        const auto current = watchers;
        for (const auto& watcher : current)
            watcher(value);
    }

private:
    int lastToken = 0;
};

} // namespace zorvik::test
