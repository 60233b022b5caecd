#pragma once

#include <QString>

#include <memory>

namespace zorvik {

/// Decides which language a short text is written in. Implementations are
/// immutable and may be used from any thread.
class LanguageDetector {
public:
    virtual ~LanguageDetector() = default;

    /// The dominant language of `text` as a language tag: "en", "zh-Hans",
    /// "zh-Hant", "ja", "ko", "und-Latn" for a Latin-script text that does not
    /// read as English, "und" for any other script. Empty when the text has
    /// too few letters to tell.
    virtual QString dominantLanguage(const QString& text) const = 0;

    /// The detector the app uses (ScriptLanguageDetector).
    static const LanguageDetector& standard();
    static std::shared_ptr<const LanguageDetector> standardShared();
};

} // namespace zorvik
