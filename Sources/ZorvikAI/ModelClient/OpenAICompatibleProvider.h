#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace zorvik {

class ChatModel;

/// An OpenAI-compatible chat-completions endpoint: POST
/// <base URL>/chat/completions with "Authorization: Bearer <key>" and a JSON
/// body. `name` is a label only; no other header or query is ever added.
class OpenAICompatibleProvider {
public:
    /// Which field carries the output token limit. Local OpenAI-compatible
    /// servers (llama.cpp, Ollama, vLLM) and most hosted ones read
    /// "max_tokens"; OpenAI's own API reads "max_completion_tokens" (its
    /// reasoning models refuse "max_tokens"), so that one field is used for
    /// the host api.openai.com only.
    enum class TokenLimitField { maxTokens, maxCompletionTokens };

    /// Throws ModelClientConfigurationError for a base URL that is not
    /// https (http only for localhost, 127.0.0.1 and ::1), has no host or
    /// carries user info, a query or a fragment, and for a key that is empty
    /// or holds anything but printable ASCII. Trailing "/" of the base URL
    /// are dropped; the key is used as given.
    OpenAICompatibleProvider(QString name, const QString& baseURL, const QString& apiKey,
                             bool supportsStructuredOutputs);

    /// Whether `apiKey` can be sent: not empty, printable ASCII only.
    static bool acceptsAPIKey(const QString& apiKey);

    /// The chat model of `modelID` (not checked with the endpoint). Throws
    /// ModelClientConfigurationError for an empty or blank identifier.
    ChatModel chatModel(const QString& modelID) const;

    const QString& name() const { return m_name; }
    const QUrl& endpoint() const { return m_endpoint; }
    bool supportsStructuredOutputs() const { return m_supportsStructuredOutputs; }
    TokenLimitField tokenLimitField() const { return m_tokenLimitField; }
    /// "Bearer <key>".
    const QByteArray& authorization() const { return m_authorization; }

private:
    QString m_name;
    QUrl m_endpoint;
    QByteArray m_authorization;
    bool m_supportsStructuredOutputs;
    TokenLimitField m_tokenLimitField;
};

} // namespace zorvik
