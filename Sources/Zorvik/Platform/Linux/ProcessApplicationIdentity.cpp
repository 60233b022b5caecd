#include "Platform/Linux/ProcessApplicationIdentity.h"

#include <QFile>
#include <QRegularExpression>

namespace zorvik {

namespace {

QByteArray readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(64 * 1024);
}

bool isDesktopID(const QString& id)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.\\-]{0,254}$"));
    return pattern.match(id).hasMatch();
}

// systemd writes characters outside [A-Za-z0-9:_.] of unit names as \xNN.
QString unescapeUnit(const QString& text)
{
    QByteArray result;
    const QByteArray bytes = text.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\\' && i + 3 < bytes.size() && bytes[i + 1] == 'x') {
            bool ok = false;
            const int value = bytes.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                result.append(char(value));
                i += 3;
                continue;
            }
        }
        result.append(bytes[i]);
    }
    return QString::fromUtf8(result);
}

// The ids an application unit's name may hold: "app[-<launcher>]-<id>-<random>.scope"
// or "app[-<launcher>]-<id>[@<random>].service", dashes inside the id escaped.
QStringList idsFromUnit(const QString& unit)
{
    QString name = unit;
    bool scope = false;
    if (name.endsWith(QStringLiteral(".scope"))) {
        name.chop(6);
        scope = true;
    } else if (name.endsWith(QStringLiteral(".service"))) {
        name.chop(8);
    } else {
        return {};
    }
    if (!name.startsWith(QStringLiteral("app-")))
        return {};
    name.remove(0, 4);
    if (scope) {
        const qsizetype dash = name.lastIndexOf(QLatin1Char('-'));
        if (dash > 0)
            name.truncate(dash);
    } else if (const qsizetype at = name.indexOf(QLatin1Char('@')); at >= 0) {
        name.truncate(at);
    }
    QStringList candidates;
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    if (dash > 0)
        candidates.append(unescapeUnit(name.mid(dash + 1)));
    candidates.append(unescapeUnit(name));
    QStringList result;
    for (const QString& candidate : std::as_const(candidates)) {
        if (isDesktopID(candidate) && !result.contains(candidate))
            result.append(candidate);
    }
    return result;
}

} // namespace

ProcessApplicationIdentity::ProcessApplicationIdentity(std::shared_ptr<DesktopApplicationIdentity> entries)
    : m_entries(entries ? std::move(entries) : std::make_shared<DesktopApplicationIdentity>())
{
}

QStringList ProcessApplicationIdentity::desktopIDsFromCgroup(const QByteArray& cgroup)
{
    // The unified hierarchy ("0::/…") where there is one, else systemd's own.
    QByteArray path;
    for (const QByteArray& line : cgroup.split('\n')) {
        if (line.startsWith("0::")) {
            path = line.mid(3);
            break;
        }
        if (line.contains(":name=systemd:"))
            path = line.mid(line.indexOf(":name=systemd:") + 14);
    }
    const QList<QByteArray> parts = path.split('/');
    for (auto it = parts.crbegin(); it != parts.crend(); ++it) {
        const QStringList ids = idsFromUnit(QString::fromUtf8(*it));
        if (!ids.isEmpty())
            return ids;
    }
    return {};
}

std::optional<QString> ProcessApplicationIdentity::flatpakIDFromInfo(const QByteArray& info)
{
    bool inApplication = false;
    for (const QByteArray& raw : info.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inApplication = line == "[Application]";
            continue;
        }
        if (inApplication && line.startsWith("name=")) {
            const QString id = QString::fromUtf8(line.mid(5)).trimmed();
            if (isDesktopID(id))
                return id;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<QString> ProcessApplicationIdentity::desktopID(qint64 pid) const
{
    if (pid <= 0)
        return std::nullopt;
    const QString process = QStringLiteral("%1/%2").arg(m_entries->processRoot()).arg(pid);
    const QStringList scoped = desktopIDsFromCgroup(readSmallFile(process + QStringLiteral("/cgroup")));
    if (!scoped.isEmpty()) {
        // Of the readings of the unit's name, one that is installed wins.
        for (const QString& id : scoped) {
            if (m_entries->hasEntry(id))
                return id;
        }
        return scoped.constFirst();
    }
    const DesktopApplicationIdentity::LaunchEnvironment environment = m_entries->launchEnvironment(pid);
    if (environment.launchedID)
        return environment.launchedID;
    if (environment.flatpakID)
        return environment.flatpakID;
    return flatpakIDFromInfo(readSmallFile(process + QStringLiteral("/root/.flatpak-info")));
}

RunningApplication ProcessApplicationIdentity::identify(const WindowInfo& window) const
{
    // An X11 window (XWayland) names its class: the X11 rules hold for it.
    if (!window.classInstance.isEmpty())
        return m_entries->identify(window);
    return m_entries->identify(window, window.processID ? desktopID(*window.processID) : std::nullopt);
}

} // namespace zorvik
