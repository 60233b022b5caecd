#include "AIConfiguration.h"

#include "AIError.h"
#include "Graphemes.h"
#include "Json.h"

#include <QUrl>

namespace zorvik {

namespace {

// The hosts for which plain http is accepted, exactly as written.
bool isLoopbackHost(const QString& host)
{
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("[::1]")
        || host == QLatin1String("::1");
}

bool isSchemeCharacter(QChar c, bool first)
{
    const char16_t u = c.unicode();
    const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    if (first)
        return letter;
    return letter || (u >= '0' && u <= '9') || u == '+' || u == '-' || u == '.';
}

// Scheme and authority as the user wrote them, before any parser lower-cases
// or decodes them.
struct WrittenParts {
    QString scheme;
    QString authority;
    bool hasAuthority = false;
};

std::optional<WrittenParts> writtenParts(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return std::nullopt;
    WrittenParts parts;
    parts.scheme = text.left(colon);
    for (qsizetype i = 0; i < parts.scheme.size(); ++i)
        if (!isSchemeCharacter(parts.scheme.at(i), i == 0))
            return std::nullopt;
    const QString rest = text.mid(colon + 1);
    if (!rest.startsWith(QLatin1String("//")))
        return parts;
    parts.hasAuthority = true;
    qsizetype end = 2;
    while (end < rest.size() && rest.at(end) != QLatin1Char('/') && rest.at(end) != QLatin1Char('?')
           && rest.at(end) != QLatin1Char('#'))
        ++end;
    parts.authority = rest.mid(2, end - 2);
    return parts;
}

// The host of an authority without user information: "[…]" kept whole for
// IPv6, otherwise up to the port separator.
QString writtenHost(const QString& authority)
{
    if (authority.startsWith(QLatin1Char('['))) {
        const qsizetype close = authority.indexOf(QLatin1Char(']'));
        return close < 0 ? authority : authority.left(close + 1);
    }
    const qsizetype colon = authority.indexOf(QLatin1Char(':'));
    return colon < 0 ? authority : authority.left(colon);
}

bool isAcceptedEndpoint(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return false;
    const std::optional<WrittenParts> parts = writtenParts(text);
    if (!parts || !parts->hasAuthority)
        return false;
    // Any "@" in the authority is user information, even an empty one.
    if (parts->authority.contains(QLatin1Char('@')) || !url.userInfo().isEmpty() || url.hasQuery()
        || url.hasFragment())
        return false;
    const QString host = writtenHost(parts->authority);
    if (host.isEmpty() || url.host().isEmpty())
        return false;
    if (parts->scheme == QLatin1String("https"))
        return true;
    if (parts->scheme != QLatin1String("http"))
        return false;
    // Plain http only to this machine: the written host must be one of the
    // loopback names, and the parser must agree that it is.
    return isLoopbackHost(host) && isLoopbackHost(url.host());
}

} // namespace

AIConfiguration AIConfiguration::validated() const
{
    if (backend != AIBackend::cloud)
        throw AIError(AIError::Case::backendUnavailable);
    if (!cloudEnabled)
        throw AIError(AIError::Case::cloudDisabled);

    QString url = Graphemes::trimmed(baseURL);
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    const QString trimmedModel = Graphemes::trimmed(model);

    if (!isAcceptedEndpoint(url))
        throw AIError(AIError::Case::invalidConfiguration);
    if (trimmedModel.isEmpty() || Graphemes::exceeds(trimmedModel, maximumModelLength))
        throw AIError(AIError::Case::invalidConfiguration);

    AIConfiguration result = *this;
    result.baseURL = url;
    result.model = trimmedModel;
    return result;
}

QJsonObject AIConfiguration::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("backend"), backend.rawValue());
    object.insert(QStringLiteral("baseURL"), baseURL);
    object.insert(QStringLiteral("model"), model);
    object.insert(QStringLiteral("includeAppContent"), includeAppContent);
    object.insert(QStringLiteral("cloudEnabled"), cloudEnabled);
    return object;
}

AIConfiguration AIConfiguration::fromJson(const QJsonObject& object)
{
    AIConfiguration configuration;
    configuration.backend = Json::requireEnum<AIBackend>(object, QStringLiteral("backend"), AIBackend::fromRawValue);
    configuration.baseURL = Json::requireString(object, QStringLiteral("baseURL"));
    configuration.model = Json::requireString(object, QStringLiteral("model"));
    configuration.includeAppContent = Json::requireBool(object, QStringLiteral("includeAppContent"));
    configuration.cloudEnabled = Json::requireBool(object, QStringLiteral("cloudEnabled"));
    return configuration;
}

} // namespace zorvik
