#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace zorvik {

/// The model step's endpoint choices, in tile order.
enum class OnboardingModelPreset { deepseek, openai, ollama, custom };

/// Every preset, in tile order.
QList<OnboardingModelPreset> onboardingModelPresets();
/// "deepseek", "openai", "ollama", "custom".
QString onboardingModelPresetName(OnboardingModelPreset preset);
/// The tile's title ("Custom" localized, the product names as they stand).
QString onboardingModelPresetTitle(OnboardingModelPreset preset);
/// The preset's API base URL; none for custom.
std::optional<QString> onboardingModelPresetBaseURL(OnboardingModelPreset preset);
/// The preset whose base URL equals `url` once slashes, spaces and line feeds
/// are trimmed from both ends (case-sensitive); custom otherwise.
OnboardingModelPreset onboardingModelPresetMatching(const QString& url);

} // namespace zorvik
