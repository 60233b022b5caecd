#include "MCPClientConfiguration.h"

#include "PrettyJson.h"
#include "Prompts/MCPPrompts.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace zorvik {

QUrl MCPClientConfiguration::installedHelperURL()
{
    // The folder of the running program, read from the kernel so it holds without an application object.
    const QFileInfo program(QStringLiteral("/proc/self/exe"));
    return installedHelperURL(QFileInfo(program.canonicalFilePath()).path());
}

QUrl MCPClientConfiguration::installedHelperURL(const QString& programFolder)
{
    const QString folder = QDir(programFolder).absolutePath();
    const QString name = QStringLiteral("ZorvikMCP");
    const QStringList candidates { folder + QLatin1Char('/') + name,
                                   folder + QStringLiteral("/../bin/") + name,
                                   folder + QStringLiteral("/bin/") + name };
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return QUrl::fromLocalFile(QDir::cleanPath(candidate));
    }
    return QUrl::fromLocalFile(QDir::cleanPath(candidates.first()));
}

QString MCPClientConfiguration::serverName() const
{
    return m_environment.flavor() == AppEnvironment::Flavor::development ? QStringLiteral("zorvik-dev")
                                                                         : QStringLiteral("zorvik");
}

QString MCPClientConfiguration::helperPath() const
{
    return m_helperURL.toLocalFile();
}

QString MCPClientConfiguration::json() const
{
    const QJsonObject server {
        { QStringLiteral("command"), helperPath() },
        { QStringLiteral("args"),
          QJsonArray { QStringLiteral("--environment"), AppEnvironment::flavorString(m_environment.flavor()) } },
    };
    const QJsonObject root { { QStringLiteral("mcpServers"), QJsonObject { { serverName(), server } } } };
    return QString::fromUtf8(PrettyJson::write(root));
}

QString MCPClientConfiguration::toml() const
{
    return QStringLiteral("[mcp_servers.") + serverName() + QStringLiteral("]\n") + QStringLiteral("command = ")
        + tomlString(helperPath()) + QStringLiteral("\nargs = [") + tomlString(QStringLiteral("--environment"))
        + QStringLiteral(", ") + tomlString(AppEnvironment::flavorString(m_environment.flavor()))
        + QStringLiteral("]");
}

QString MCPClientConfiguration::prompt(AppLanguage language) const
{
    return MCPPrompts::clientSetup(json(), toml(), language);
}

QString MCPClientConfiguration::tomlString(const QString& value)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"': out += QLatin1String("\\\""); continue;
        case u'\\': out += QLatin1String("\\\\"); continue;
        case u'\b': out += QLatin1String("\\b"); continue;
        case u'\t': out += QLatin1String("\\t"); continue;
        case u'\n': out += QLatin1String("\\n"); continue;
        case u'\f': out += QLatin1String("\\f"); continue;
        case u'\r': out += QLatin1String("\\r"); continue;
        default: break;
        }
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            out += QStringLiteral("\\u00") + QLatin1Char(hex[u >> 4]) + QLatin1Char(hex[u & 0xF]);
        else
            out += c;
    }
    out += QLatin1Char('"');
    return out;
}

} // namespace zorvik
