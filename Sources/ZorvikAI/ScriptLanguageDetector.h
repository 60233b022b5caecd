#pragma once

#include "LanguageDetector.h"

namespace zorvik {

/// Tells English from Chinese (and Chinese from other scripts) by the
/// Unicode script of every letter, using ICU's character data:
/// - masking placeholders ("{{EMAIL_1}}"), URLs and e-mail addresses are
///   left out, and so are digits, punctuation and symbols;
/// - Han characters count one each, a run of Latin letters counts as one
///   word (a Chinese sentence naming a few commands stays Chinese);
/// - any kana makes a Han text Japanese, Hangul makes it Korean;
/// - Chinese is Traditional when more of its characters change under ICU's
///   Traditional-to-Simplified transform than under the reverse one;
/// - a Latin text is English unless it holds letters outside the English
///   alphabet (ICU's exemplar set for "en") on more than 3% of its letters,
///   or, from eight words on, not one of the common English function words.
class ScriptLanguageDetector final : public LanguageDetector {
public:
    QString dominantLanguage(const QString& text) const override;
};

} // namespace zorvik
