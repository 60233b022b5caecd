#include "OpenAICompatibleProvider.h"

#include "ChatModel.h"
#include "ModelClientConfigurationError.h"

#include <QHostAddress>

#include <algorithm>

namespace zorvik {

static bool isLoopbackHost(const QString& host)
{
    if (host == u"localhost")
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback()
        && (address == QHostAddress(QHostAddress::LocalHost) || address == QHostAddress(QHostAddress::LocalHostIPv6));
}

OpenAICompatibleProvider::OpenAICompatibleProvider(QString name, const QString& baseURL, const QString& apiKey,
                                                   bool supportsStructuredOutputs)
    : m_name(std::move(name)), m_supportsStructuredOutputs(supportsStructuredOutputs),
      m_tokenLimitField(TokenLimitField::maxTokens)
{
    QString base = baseURL;
    while (base.endsWith(u'/'))
        base.chop(1);
    const QUrl url(base, QUrl::StrictMode);
    const QString scheme = url.scheme();
    const bool schemeAllowed = scheme == u"https" || (scheme == u"http" && isLoopbackHost(url.host()));
    if (!url.isValid() || url.host().isEmpty() || !schemeAllowed || !url.userInfo().isEmpty() || url.hasQuery()
        || url.hasFragment())
        throw ModelClientConfigurationError(ModelClientConfigurationError::Case::invalidBaseURL);
    m_endpoint = QUrl(base + QStringLiteral("/chat/completions"), QUrl::StrictMode);
    if (!m_endpoint.isValid())
        throw ModelClientConfigurationError(ModelClientConfigurationError::Case::invalidBaseURL);
    if (url.host().compare(u"api.openai.com", Qt::CaseInsensitive) == 0)
        m_tokenLimitField = TokenLimitField::maxCompletionTokens;

    if (!acceptsAPIKey(apiKey))
        throw ModelClientConfigurationError(ModelClientConfigurationError::Case::invalidAPIKey);
    m_authorization = QByteArrayLiteral("Bearer ") + apiKey.toLatin1();
}

bool OpenAICompatibleProvider::acceptsAPIKey(const QString& apiKey)
{
    return !apiKey.isEmpty() && std::all_of(apiKey.begin(), apiKey.end(), [](QChar character) {
        return character.unicode() >= 0x20 && character.unicode() <= 0x7e;
    });
}

ChatModel OpenAICompatibleProvider::chatModel(const QString& modelID) const
{
    if (modelID.trimmed().isEmpty())
        throw ModelClientConfigurationError(ModelClientConfigurationError::Case::invalidModel);
    return ChatModel(*this, modelID);
}

} // namespace zorvik
