#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace zorvik {

/// What masking covers: secrets always, personal data when asked for.
struct RedactionOptions {
    explicit constexpr RedactionOptions(bool personalData) : personalData(personalData) {}

    bool personalData;

    /// Secrets only; also what a missing settings file stands for.
    static const RedactionOptions secrets;

    /// {"personalData": bool}; the key is always written.
    QJsonObject toJson() const;
    /// Compact text, for example {"personalData":true}.
    QByteArray encoded() const;
    /// A missing or null key reads as false; any other non-boolean value throws JsonDecodeError.
    static RedactionOptions fromJson(const QJsonObject& object);
    /// Throws JsonDecodeError when the text is not one such object.
    static RedactionOptions decode(const QByteArray& bytes);

    friend bool operator==(const RedactionOptions&, const RedactionOptions&) = default;
};

inline constexpr RedactionOptions RedactionOptions::secrets { false };

} // namespace zorvik
