#pragma once

#include "Json.h"
#include "Redaction/RedactionKind.h"
#include "Redaction/RedactionOptions.h"
#include "Redaction/TextRange.h"

#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace zorvik {

/// Hiding secrets in text: irreversible scrubbing before anything is stored,
/// and reversible masking (with restoring) before text leaves the process.
///
/// Detection that cannot run to its end never lets text through unhidden:
/// scrubbing then withholds the whole text, masking replaces the whole text by
/// one mark, and restoring gives no secret back.
struct Redaction {
    Redaction() = delete;

    // Forms and hidden text.
    /// "[REDACTED:" + label + "]".
    static QString marker(RedactionKind kind);
    /// Placeholders and marks already in the text, in text order (empty when they cannot be searched).
    static QList<TextRange> hiddenRanges(const QString& text);
    /// Whether the text holds at least one placeholder-shaped substring.
    static bool hasPlaceholder(const QString& text);

    // Scrubbing (certain tier only).
    /// The text with every certain secret replaced by its mark; unchanged (equal)
    /// when there is none; nothing when detection failed.
    static std::optional<QString> scrubbed(const QString& text);
    /// `scrubbed`, with an empty text when detection failed.
    static QString scrub(const QString& text);
    /// The part [start, end) of `text` (UTF-16 offsets), scrubbed with 8,192
    /// characters of context on each side, so that a secret cut by an edge of
    /// the kept part still becomes one whole mark. Empty when detection failed.
    static QString scrubbedSample(const QString& text, qsizetype start, qsizetype end);
    /// Characters of context that `scrubbedSample` looks at on each side.
    static constexpr qsizetype sampleContext = 8192;

    // Masking and restoring.
    /// Secrets (and personal data when the options ask) replaced by placeholders.
    static QString mask(const QString& text, const RedactionOptions& options);
    /// Placeholders of this process's vault turned back into their values where
    /// that is safe; other secret placeholders become marks.
    static QString restore(const QString& text);
    /// `restore` for text a reader may open or paste as addresses (a model's
    /// answer): a placeholder inside an address stays a placeholder, so a
    /// restored value is only ever visible text and never part of an address
    /// one click or paste sends away. Addresses are link targets ([label](…),
    /// from a "](" to the next ")"), autolinks (<scheme:…>) and bare http and
    /// https addresses (up to the next space), as the restored text reads.
    static QString restoreOutsideAddresses(const QString& text);

    /// Every string of a JSON text masked, except the values under the `keeping`
    /// keys (at any depth). A top-level scalar is accepted. The result is compact
    /// with sorted keys. Throws JsonDecodeError when the text is not JSON.
    static QString maskJSON(const QString& json, const RedactionOptions& options, const QSet<QString>& keeping);
    /// The same over a parsed value.
    static QJsonValue maskedValue(const QJsonValue& value, const RedactionOptions& options, const QSet<QString>& keeping);
    /// Every string value restored.
    static QJsonValue restoredValue(const QJsonValue& value);

    /// A record with a JSON form (`toJson()` and static `fromJson(QJsonObject)`),
    /// masked through that form. Throws the record's decode error.
    template <typename T>
    static T masked(const T& value, const RedactionOptions& options, const QSet<QString>& keeping)
    {
        const QString json = QString::fromUtf8(Json::compact(value.toJson()));
        return T::fromJson(Json::parseObject(maskJSON(json, options, keeping).toUtf8()));
    }
    /// The record with its placeholders restored; the value itself when its JSON
    /// form holds no "{{". Throws the record's decode error.
    template <typename T>
    static T restored(const T& value)
    {
        const QJsonObject object = value.toJson();
        if (!QString::fromUtf8(Json::compact(object)).contains(QStringLiteral("{{")))
            return value;
        return T::fromJson(restoredValue(object).toObject());
    }

    /// The first `count` characters of `text` without splitting a placeholder or
    /// mark: one cut inside is dropped whole.
    static QString prefix(const QString& text, qsizetype count);

private:
    static QString restoreWhere(const QString& text, bool keepAddresses);
};

} // namespace zorvik
