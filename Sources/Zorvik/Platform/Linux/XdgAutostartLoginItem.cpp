#include "Platform/Linux/XdgAutostartLoginItem.h"

#include "AppEnvironment.h"
#include "Files.h"
#include "Platform/LoginItemError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

namespace zorvik {

namespace {

/// The keys of the [Desktop Entry] group, values with the string escapes undone.
QHash<QString, QString> desktopEntryKeys(const QByteArray& contents)
{
    QHash<QString, QString> keys;
    bool inEntry = false;
    for (const QByteArray& rawLine : contents.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (!keys.contains(key))
            keys.insert(key, line.mid(equals + 1).trimmed());
    }
    return keys;
}

QString unescapeString(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype index = 0; index < value.size(); ++index) {
        const QChar ch = value.at(index);
        if (ch != QLatin1Char('\\') || index + 1 == value.size()) {
            result.append(ch);
            continue;
        }
        const QChar next = value.at(++index);
        switch (next.unicode()) {
        case 's': result.append(QLatin1Char(' ')); break;
        case 'n': result.append(QLatin1Char('\n')); break;
        case 't': result.append(QLatin1Char('\t')); break;
        case 'r': result.append(QLatin1Char('\r')); break;
        case '\\': result.append(QLatin1Char('\\')); break;
        default: result.append(QLatin1Char('\\')).append(next); break;
        }
    }
    return result;
}

bool isFalse(const QString& value) { return value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0; }
bool isTrue(const QString& value) { return value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

/// A Name or Icon value on one line, as a desktop entry string.
QString escapeString(QString value)
{
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    value.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    value.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return value;
}

} // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(QString filePath, QString executablePath, QString displayName,
                                             QString iconName)
    : m_filePath(std::move(filePath)), m_executablePath(std::move(executablePath)),
      m_displayName(std::move(displayName)), m_iconName(std::move(iconName))
{
}

QString XdgAutostartLoginItem::autostartPath(const QString& desktopID)
{
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty() || !QDir::isAbsolutePath(configHome))
        configHome = AppEnvironment::homeDirectory() + QStringLiteral("/.config");
    return configHome + QStringLiteral("/autostart/") + desktopID + QStringLiteral(".desktop");
}

QString XdgAutostartLoginItem::launchExecutable()
{
    const QString appImage = qEnvironmentVariable("APPIMAGE");
    if (!appImage.isEmpty() && QDir::isAbsolutePath(appImage) && QFileInfo(appImage).isExecutable())
        return appImage;
    return QCoreApplication::applicationFilePath();
}

std::optional<QHash<QString, QString>> XdgAutostartLoginItem::readEntry() const
{
    std::optional<QByteArray> contents;
    try {
        contents = Files::readIfExists(m_filePath);
    } catch (const FileError&) {
        return std::nullopt;
    }
    if (!contents)
        return std::nullopt;
    return desktopEntryKeys(*contents);
}

LoginItemStatus XdgAutostartLoginItem::status() const
{
    const std::optional<QHash<QString, QString>> entry = readEntry();
    if (!entry)
        return LoginItemStatus::notRegistered;
    const QHash<QString, QString>& keys = *entry;
    if (isTrue(keys.value(QStringLiteral("Hidden"))) || isFalse(keys.value(QStringLiteral("X-GNOME-Autostart-enabled"))))
        return LoginItemStatus::notRegistered;
    const std::optional<QString> program = programOfExec(keys.value(QStringLiteral("Exec")));
    if (!program || !QDir::isAbsolutePath(*program) || !QFileInfo(*program).isExecutable())
        return LoginItemStatus::notFound;
    return LoginItemStatus::enabled;
}

bool XdgAutostartLoginItem::startsThisProgram() const
{
    const std::optional<QHash<QString, QString>> entry = readEntry();
    if (!entry)
        return false;
    const std::optional<QString> program = programOfExec(entry->value(QStringLiteral("Exec")));
    if (!program)
        return false;
    if (*program == m_executablePath)
        return true;
    // The same file under another name (a symbolic link, a path with "..").
    const QString named = QFileInfo(*program).canonicalFilePath();
    return !named.isEmpty() && named == QFileInfo(m_executablePath).canonicalFilePath();
}

void XdgAutostartLoginItem::registerItem()
{
    const QString contents = QStringLiteral("[Desktop Entry]\n"
                                            "Type=Application\n"
                                            "Name=%1\n"
                                            "Exec=%2\n"
                                            "Icon=%3\n"
                                            "Terminal=false\n"
                                            "X-GNOME-Autostart-enabled=true\n")
                                 .arg(escapeString(m_displayName), execValue(m_executablePath),
                                      escapeString(m_iconName));
    try {
        Files::writeAtomically(m_filePath, contents.toUtf8());
    } catch (const FileError& error) {
        throw LoginItemError(LoginItemError::Case::writeFailed, error.code());
    }
}

void XdgAutostartLoginItem::unregisterItem()
{
    try {
        Files::removeIfExists(m_filePath);
    } catch (const FileError& error) {
        throw LoginItemError(LoginItemError::Case::removeFailed, error.code());
    }
}

QString XdgAutostartLoginItem::execValue(const QString& program)
{
    // Inside double quotes the characters " ` $ and \ take a backslash, a
    // literal % is doubled (it would start a field code), and the whole value
    // is then a string, whose own escape doubles every backslash again.
    QString quoted;
    quoted.reserve(program.size() + 8);
    for (const QChar ch : program) {
        if (ch == QLatin1Char('"') || ch == QLatin1Char('`') || ch == QLatin1Char('$') || ch == QLatin1Char('\\'))
            quoted.append(QLatin1Char('\\'));
        if (ch == QLatin1Char('%'))
            quoted.append(QLatin1Char('%'));
        quoted.append(ch);
    }
    return escapeString(QLatin1Char('"') + quoted + QLatin1Char('"'));
}

std::optional<QString> XdgAutostartLoginItem::programOfExec(const QString& value)
{
    const QString text = unescapeString(value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QString program;
    if (text.startsWith(QLatin1Char('"'))) {
        qsizetype index = 1;
        bool closed = false;
        for (; index < text.size(); ++index) {
            const QChar ch = text.at(index);
            if (ch == QLatin1Char('\\') && index + 1 < text.size()) {
                program.append(text.at(++index));
                continue;
            }
            if (ch == QLatin1Char('"')) {
                closed = true;
                break;
            }
            program.append(ch);
        }
        if (!closed)
            return std::nullopt;
    } else {
        program = text.section(QLatin1Char(' '), 0, 0);
    }
    program.replace(QLatin1String("%%"), QLatin1String("%"));
    if (program.isEmpty())
        return std::nullopt;
    return program;
}

} // namespace zorvik
