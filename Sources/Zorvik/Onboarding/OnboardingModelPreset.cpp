#include "Onboarding/OnboardingModelPreset.h"

#include "AI/AIService.h"

#include "L10n.h"

namespace zorvik {

namespace {

QString trimmedURL(const QString& url)
{
    auto trimmable = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char(' ') || c == QLatin1Char('\n'); };
    qsizetype start = 0;
    qsizetype end = url.size();
    while (start < end && trimmable(url.at(start)))
        ++start;
    while (end > start && trimmable(url.at(end - 1)))
        --end;
    return url.mid(start, end - start);
}

} // namespace

QList<OnboardingModelPreset> onboardingModelPresets()
{
    return { OnboardingModelPreset::deepseek, OnboardingModelPreset::openai, OnboardingModelPreset::ollama,
             OnboardingModelPreset::custom };
}

QString onboardingModelPresetName(OnboardingModelPreset preset)
{
    switch (preset) {
    case OnboardingModelPreset::deepseek: return QStringLiteral("deepseek");
    case OnboardingModelPreset::openai: return QStringLiteral("openai");
    case OnboardingModelPreset::ollama: return QStringLiteral("ollama");
    case OnboardingModelPreset::custom: return QStringLiteral("custom");
    }
    return QString();
}

QString onboardingModelPresetTitle(OnboardingModelPreset preset)
{
    switch (preset) {
    case OnboardingModelPreset::deepseek: return QStringLiteral("DeepSeek");
    case OnboardingModelPreset::openai: return QStringLiteral("OpenAI");
    case OnboardingModelPreset::ollama: return QStringLiteral("Ollama");
    case OnboardingModelPreset::custom: return L10n::tr("Custom");
    }
    return QString();
}

std::optional<QString> onboardingModelPresetBaseURL(OnboardingModelPreset preset)
{
    switch (preset) {
    case OnboardingModelPreset::deepseek: return AIService::defaultConfiguration().baseURL;
    case OnboardingModelPreset::openai: return QStringLiteral("https://api.openai.com/v1");
    case OnboardingModelPreset::ollama: return QStringLiteral("http://localhost:11434/v1");
    case OnboardingModelPreset::custom: return std::nullopt;
    }
    return std::nullopt;
}

OnboardingModelPreset onboardingModelPresetMatching(const QString& url)
{
    const QString trimmed = trimmedURL(url);
    for (OnboardingModelPreset preset : onboardingModelPresets()) {
        if (const std::optional<QString> base = onboardingModelPresetBaseURL(preset); base && *base == trimmed)
            return preset;
    }
    return OnboardingModelPreset::custom;
}

} // namespace zorvik
