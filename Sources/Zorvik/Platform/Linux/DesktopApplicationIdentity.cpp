#include "Platform/Linux/DesktopApplicationIdentity.h"

#include "L10n.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace zorvik {

namespace {

QStringList defaultDirectories()
{
    QStringList result;
    const QString home = qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
    result.append(home + QStringLiteral("/applications"));
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        result.append(dir + QStringLiteral("/applications"));
    return result;
}

QStringList defaultLocaleKeys()
{
    if (L10n::language() == AppLanguage::simplifiedChinese)
        return { QStringLiteral("zh_CN"), QStringLiteral("zh_Hans"), QStringLiteral("zh") };
    return { QStringLiteral("en_US"), QStringLiteral("en") };
}

// The [Desktop Entry] group's keys; a file without it or of another type gives nothing.
std::optional<QHash<QString, QString>> readEntry(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 512 * 1024)
        return std::nullopt;
    QHash<QString, QString> keys;
    bool inGroup = false;
    bool sawGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QStringLiteral("[Desktop Entry]");
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (!keys.contains(key))
            keys.insert(key, line.mid(equals + 1).trimmed());
    }
    if (!sawGroup || keys.value(QStringLiteral("Type"), QStringLiteral("Application")) != QStringLiteral("Application"))
        return std::nullopt;
    return keys;
}

QString desktopIDFromFileName(const QString& fileName)
{
    QString id = fileName;
    if (id.endsWith(QStringLiteral(".desktop")))
        id.chop(8);
    return id;
}

} // namespace

DesktopApplicationIdentity::DesktopApplicationIdentity(std::optional<QStringList> applicationDirectories,
                                                       QString processRoot, std::optional<QStringList> localeKeys)
    : m_directories(applicationDirectories ? *applicationDirectories : defaultDirectories())
    , m_processRoot(std::move(processRoot))
    , m_localeKeys(localeKeys ? *localeKeys : defaultLocaleKeys())
{
}

void DesktopApplicationIdentity::reload()
{
    std::lock_guard lock(m_mutex);
    m_loaded = false;
    m_byID.clear();
    m_byWMClass.clear();
    m_byBaseName.clear();
}

std::optional<QString> DesktopApplicationIdentity::localizedName(const QHash<QString, QString>& keys) const
{
    for (const QString& locale : m_localeKeys) {
        const QString value = keys.value(QStringLiteral("Name[%1]").arg(locale));
        if (!value.isEmpty())
            return value;
    }
    const QString name = keys.value(QStringLiteral("Name"));
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

void DesktopApplicationIdentity::loadIfNeeded() const
{
    if (m_loaded)
        return;
    m_loaded = true;
    // Earlier folders win, as the desktop-entry rules say; ids of files in
    // sub-folders join the folder names with "-".
    for (const QString& directory : m_directories) {
        const QString root = QDir(directory).absolutePath();
        QDirIterator it(root, { QStringLiteral("*.desktop") }, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        int seen = 0;
        while (it.hasNext() && ++seen <= 20000) {
            const QString path = it.next();
            QString relative = QDir(root).relativeFilePath(path);
            const QString id = desktopIDFromFileName(relative.replace(QLatin1Char('/'), QLatin1Char('-')));
            if (m_byID.contains(id))
                continue;
            const std::optional<QHash<QString, QString>> keys = readEntry(path);
            if (!keys)
                continue;
            m_byID.insert(id, Entry { id, localizedName(*keys) });
            const QString wmClass = keys->value(QStringLiteral("StartupWMClass")).toLower();
            if (!wmClass.isEmpty() && !m_byWMClass.contains(wmClass))
                m_byWMClass.insert(wmClass, id);
            // Reverse-domain ids ("org.gnome.TextEditor") also answer to their last part.
            const QString base = id.toLower();
            if (!m_byBaseName.contains(base))
                m_byBaseName.insert(base, id);
            const QString last = base.section(QLatin1Char('.'), -1);
            if (last != base && !m_byBaseName.contains(last))
                m_byBaseName.insert(last, id);
        }
    }
}

DesktopApplicationIdentity::LaunchEnvironment DesktopApplicationIdentity::parseEnvironment(const QByteArray& environment,
                                                                                         qint64 pid)
{
    LaunchEnvironment result;
    std::optional<QString> launchedBy;
    for (const QByteArray& pair : environment.split('\0')) {
        if (pair.startsWith("GIO_LAUNCHED_DESKTOP_FILE=")) {
            const QString path = QString::fromUtf8(pair.mid(26));
            if (path.endsWith(QStringLiteral(".desktop")))
                result.launchedID = desktopIDFromFileName(QFileInfo(path).fileName());
        } else if (pair.startsWith("GIO_LAUNCHED_DESKTOP_FILE_PID=")) {
            launchedBy = QString::fromUtf8(pair.mid(30));
        } else if (pair.startsWith("FLATPAK_ID=")) {
            const QString id = QString::fromUtf8(pair.mid(11));
            if (!id.isEmpty())
                result.flatpakID = id;
        }
    }
    // Children inherit the variable: it names this process only when the
    // launcher's pid beside it is this process's own.
    if (result.launchedID && launchedBy != QString::number(pid))
        result.launchedID.reset();
    return result;
}

DesktopApplicationIdentity::LaunchEnvironment DesktopApplicationIdentity::launchEnvironment(qint64 pid) const
{
    QFile file(QStringLiteral("%1/%2/environ").arg(m_processRoot).arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseEnvironment(file.read(256 * 1024), pid);
}

bool DesktopApplicationIdentity::hasEntry(const QString& desktopID) const
{
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    return m_byID.contains(desktopID);
}

std::optional<DesktopApplicationIdentity::Entry> DesktopApplicationIdentity::entryForID(const QString& id) const
{
    const auto it = m_byID.constFind(id);
    if (it == m_byID.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<DesktopApplicationIdentity::Entry>
DesktopApplicationIdentity::entryForClass(const QString& className, const QString& classInstance) const
{
    for (const QString& key : { className.toLower(), classInstance.toLower() }) {
        if (key.isEmpty())
            continue;
        if (const auto it = m_byWMClass.constFind(key); it != m_byWMClass.constEnd())
            return entryForID(*it);
    }
    for (const QString& key : { className.toLower(), classInstance.toLower() }) {
        if (key.isEmpty())
            continue;
        if (const auto it = m_byBaseName.constFind(key); it != m_byBaseName.constEnd())
            return entryForID(*it);
    }
    return std::nullopt;
}

RunningApplication DesktopApplicationIdentity::identify(const WindowInfo& window) const
{
    std::optional<QString> launched;
    if (window.processID) {
        const LaunchEnvironment environment = launchEnvironment(*window.processID);
        launched = environment.flatpakID ? environment.flatpakID : environment.launchedID;
    }
    return identify(window, launched);
}

RunningApplication DesktopApplicationIdentity::identify(const WindowInfo& window,
                                                        const std::optional<QString>& desktopID) const
{
    RunningApplication application;
    application.processID = window.processID.value_or(0);
    application.className = window.className;
    application.windowID = window.id;
    application.windowTitle = window.title;
    application.isCurrentProcess = window.processID && *window.processID == qint64(::getpid());

    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    std::optional<Entry> entry;
    if (desktopID) {
        entry = entryForID(*desktopID);
        if (!entry)
            entry = Entry { *desktopID, std::nullopt };
    }
    if (!entry)
        entry = entryForClass(window.className, window.classInstance);
    if (entry) {
        application.applicationID = entry->id;
        application.localizedName = entry->name;
    } else if (!window.className.isEmpty()) {
        application.applicationID = window.className.toLower();
    } else if (!window.classInstance.isEmpty()) {
        application.applicationID = window.classInstance.toLower();
    }
    return application;
}

} // namespace zorvik
