#pragma once

#include "AppEnvironment.h"
#include "AppLanguage.h"

#include <QString>
#include <QUrl>

namespace zorvik {

/// The entry with which an agent client starts the MCP server, in the two
/// forms clients use: a JSON object under "mcpServers" and a TOML table under
/// "mcp_servers". The helper is the installed ZorvikMCP executable (on Linux
/// the program beside Zorvik in the same bin folder, found by
/// installedHelperURL); the snippets themselves check nothing.
class MCPClientConfiguration {
public:
    MCPClientConfiguration(QUrl helperURL, AppEnvironment environment)
        : m_helperURL(std::move(helperURL)), m_environment(environment) {}

    /// The ZorvikMCP that belongs to the running program: the first executable
    /// file of <folder>/ZorvikMCP (installed programs share one bin folder, and
    /// so do the programs of a build tree in build/bin), <folder>/../bin/ZorvikMCP
    /// and <folder>/bin/ZorvikMCP, where <folder> holds the running program.
    /// When none exists, the first of them.
    static QUrl installedHelperURL();
    /// The same search from `programFolder`.
    static QUrl installedHelperURL(const QString& programFolder);

    const QUrl& helperURL() const { return m_helperURL; }
    const AppEnvironment& environment() const { return m_environment; }

    /// "zorvik-dev" for the development flavour, "zorvik" for production.
    QString serverName() const;
    /// The file-system path of the helper (percent-decoded, no scheme).
    QString helperPath() const;

    /// {"mcpServers": {<serverName>: {"args": ["--environment", <flavour>],
    /// "command": <path>}}}, pretty-printed with sorted keys and slashes unescaped.
    QString json() const;
    /// Three lines: the table header, `command = "<path>"` and the args array.
    QString toml() const;
    /// The setup prompt the user pastes into an agent: both snippets under the
    /// introduction of `language`.
    QString prompt(AppLanguage language) const;

    /// A TOML basic string: quotation mark, reverse solidus and every control
    /// character (C0, DEL and C1) escaped; everything else as it is.
    static QString tomlString(const QString& value);

private:
    QUrl m_helperURL;
    AppEnvironment m_environment;
};

} // namespace zorvik
