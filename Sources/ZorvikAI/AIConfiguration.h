#pragma once

#include "AIBackend.h"

#include <QJsonObject>
#include <QString>

namespace zorvik {

/// The user's language-model settings, as typed. `validated()` is the one gate
/// that decides whether history may be sent to the configured endpoint.
struct AIConfiguration {
    AIBackend backend = AIBackend::cloud;
    /// The API base URL as the user typed it; only `validated()` normalises it.
    QString baseURL;
    QString model;
    /// Whether captured window text of applications may go into requests.
    bool includeAppContent = false;
    /// Whether sending history to the configured model is switched on at all.
    bool cloudEnabled = false;

    /// The longest accepted model identifier, in characters (grapheme clusters).
    static constexpr qsizetype maximumModelLength = 200;

    /// A normalised copy: base URL and model trimmed, trailing slashes of the
    /// URL removed. Throws AIError: backendUnavailable for any backend but
    /// cloud, cloudDisabled when sending is off, invalidConfiguration for a
    /// URL that is not https (or http on a loopback host) or a model that is
    /// empty or too long. Touches nothing outside the value.
    AIConfiguration validated() const;

    /// All five keys, always written.
    QJsonObject toJson() const;
    /// All five keys required; the backend one of its raw values. Throws JsonDecodeError.
    static AIConfiguration fromJson(const QJsonObject& object);

    /// Field by field, texts compared exactly.
    friend bool operator==(const AIConfiguration&, const AIConfiguration&) = default;
};

} // namespace zorvik
