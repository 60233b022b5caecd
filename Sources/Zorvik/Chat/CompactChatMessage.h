#pragma once

#include "Clock.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zorvik {

/// One message of the chat transcript: a question or an answer.
struct CompactChatMessage {
    enum class Role { user, assistant };

    /// "<answer UUID>-user" / "<answer UUID>-assistant", or "pending-question".
    QString id;
    Role role = Role::user;
    QString text;
    /// The recorded events an answer cites; empty for a question.
    QStringList sourceEventIDs;
    /// How long the answer took, known only for answers that arrived while the session waited.
    std::optional<double> generationDuration;
    /// A hint under an assistant message.
    std::optional<QString> notice;

    friend bool operator==(const CompactChatMessage&, const CompactChatMessage&) = default;
};

/// The assistant message being revealed progressively.
struct ChatReplyPresentation {
    QString messageID;
    /// All reveal timing is measured from here.
    Instant startedAt = 0;
    double generationDuration = 0;

    friend bool operator==(const ChatReplyPresentation&, const ChatReplyPresentation&) = default;
};

/// The pace of a reply's reveal: n / 90 s, clamped to 0.45 … 4.5 s, then 0.2 s to settle.
struct ChatReplyTiming {
    qsizetype characterCount = 0;

    static constexpr double charactersPerSecond = 90;
    static constexpr double minimumDuration = 0.45;
    static constexpr double maximumDuration = 4.5;
    static constexpr double settleDuration = 0.2;

    /// Timing for a text counted in user-perceived characters.
    static ChatReplyTiming of(const QString& text);

    double duration() const;
    /// The end of the reveal, the settle phase included.
    double end() const { return duration() + settleDuration; }
    /// ceil(n × elapsed / d), clamped to 0 … n.
    qsizetype visibleCharacters(double elapsed) const;
};

} // namespace zorvik
