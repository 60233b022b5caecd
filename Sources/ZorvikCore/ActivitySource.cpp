#include "ActivitySource.h"

#include "Graphemes.h"
#include "Json.h"

#include <QUrl>

namespace zorvik {

namespace {

// The generic parts of a URL text (scheme ":" ["//" authority] path ["?" query] ["#" fragment]),
// as written: nothing is decoded or case-folded.
struct UrlParts {
    QString scheme;
    bool hasAuthority = false;
    QString userInfo; // without the "@"
    QString hostAndPort;
    QString host;
    QString path;
};

std::optional<UrlParts> splitUrl(const QString& text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    UrlParts parts;
    parts.scheme = text.left(colon);
    QStringView rest = QStringView(text).mid(colon + 1);
    const qsizetype fragment = rest.indexOf(u'#');
    if (fragment >= 0)
        rest = rest.left(fragment);
    const qsizetype query = rest.indexOf(u'?');
    if (query >= 0)
        rest = rest.left(query);
    if (rest.startsWith(u"//")) {
        parts.hasAuthority = true;
        rest = rest.mid(2);
        const qsizetype slash = rest.indexOf(u'/');
        const QStringView authority = slash >= 0 ? rest.left(slash) : rest;
        rest = slash >= 0 ? rest.mid(slash) : QStringView();
        const qsizetype at = authority.lastIndexOf(u'@');
        if (at >= 0)
            parts.userInfo = authority.left(at).toString();
        const QStringView hostAndPort = at >= 0 ? authority.mid(at + 1) : authority;
        parts.hostAndPort = hostAndPort.toString();
        if (hostAndPort.startsWith(u'[')) {
            const qsizetype close = hostAndPort.indexOf(u']');
            parts.host = (close >= 0 ? hostAndPort.left(close + 1) : hostAndPort).toString();
        } else {
            const qsizetype portColon = hostAndPort.lastIndexOf(u':');
            parts.host = (portColon >= 0 ? hostAndPort.left(portColon) : hostAndPort).toString();
        }
    }
    parts.path = rest.toString();
    return parts;
}

bool isAcceptedPath(const QString& path)
{
    return path.startsWith(u'/') && !path.contains(QChar(u'\0'))
        && !Graphemes::exceeds(path, ActivitySource::maximumLength);
}

} // namespace

std::optional<ActivitySource> ActivitySource::filePath(const QString& path)
{
    if (!isAcceptedPath(path))
        return std::nullopt;
    if (path.size() > 1 && path.endsWith(u'/'))
        return ActivitySource(Kind::file, path.chopped(1));
    return ActivitySource(Kind::file, path);
}

std::optional<ActivitySource> ActivitySource::fromURLText(const QString& text)
{
    // The URL must be well formed; the location is then built from the text
    // as written, so host case and percent escapes stay as reported.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    const std::optional<UrlParts> parts = splitUrl(text);
    if (!parts)
        return std::nullopt;
    const QString scheme = parts->scheme.toLower();

    if (scheme == u"file") {
        if (!parts->host.isEmpty() && parts->host != u"localhost")
            return std::nullopt;
        return filePath(QUrl::fromPercentEncoding(parts->path.toUtf8()));
    }

    if (scheme == u"http" || scheme == u"https") {
        if (!parts->hasAuthority || parts->host.isEmpty() || url.host().isEmpty())
            return std::nullopt;
        const QString cleaned = parts->scheme + QStringLiteral("://") + parts->hostAndPort + parts->path;
        const QUrl check(cleaned, QUrl::StrictMode);
        if (!check.isValid() || !check.userInfo().isEmpty() || check.hasQuery() || check.hasFragment())
            return std::nullopt;
        if (Graphemes::exceeds(cleaned, maximumLength))
            return std::nullopt;
        return ActivitySource(Kind::web, cleaned);
    }

    return std::nullopt;
}

std::optional<ActivitySource> ActivitySource::fromURL(const QString& url)
{
    return fromURLText(url);
}

std::optional<ActivitySource> ActivitySource::fromReported(const QString& reported)
{
    const QString trimmed = Graphemes::trimmed(reported);
    if (trimmed.startsWith(u'/'))
        return filePath(trimmed);
    return fromURLText(trimmed);
}

QString ActivitySource::rawValue(Kind kind)
{
    return kind == Kind::file ? QStringLiteral("file") : QStringLiteral("web");
}

std::optional<ActivitySource::Kind> ActivitySource::kindFromRawValue(const QString& raw)
{
    if (raw == u"file")
        return Kind::file;
    if (raw == u"web")
        return Kind::web;
    return std::nullopt;
}

QJsonObject ActivitySource::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("kind"), rawValue(m_kind));
    object.insert(QStringLiteral("location"), m_location);
    return object;
}

ActivitySource ActivitySource::fromJson(const QJsonObject& object)
{
    const Kind kind = Json::requireEnum<Kind>(object, QStringLiteral("kind"), kindFromRawValue);
    return ActivitySource(kind, Json::requireString(object, QStringLiteral("location")));
}

} // namespace zorvik
