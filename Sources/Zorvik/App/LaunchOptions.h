#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zorvik {

/// The app's command line, read once. Options are whole arguments found
/// anywhere; an option's value is the argument right after its first
/// occurrence, missing when the option is absent or last.
class LaunchOptions {
public:
    static constexpr const char* captureStatus = "--capture-status";
    static constexpr const char* snapshot = "--snapshot";
    static constexpr const char* snapshotState = "--snapshot-state";
    static constexpr const char* live = "--live";
    static constexpr const char* demo = "--demo";
    static constexpr const char* onboarding = "--onboarding";
    static constexpr const char* onboardingStep = "--onboarding-step";
    static constexpr const char* show = "--show";
    static constexpr const char* preview = "--preview";

    /// `arguments` with the program path first, as the process received them.
    explicit LaunchOptions(QStringList arguments = {}) : m_arguments(std::move(arguments)) {}

    const QStringList& arguments() const { return m_arguments; }
    bool contains(const char* option) const;
    std::optional<QString> argument(const char* option) const;

    /// `--demo`, or `--snapshot` without `--live`.
    bool isPreviewLaunch() const;

    /// What makes the command line unusable, in one localized line; nothing
    /// when it can run. `--snapshot` needs the path of its picture (another
    /// option in that place is none); `--snapshot-state` needs one of the
    /// known state names, and the line names them.
    std::optional<QString> problem() const;

private:
    QStringList m_arguments;
};

} // namespace zorvik
