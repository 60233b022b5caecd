#include "LaunchOptions.h"

#include "App/SnapshotState.h"

#include "L10n.h"

namespace zorvik {

bool LaunchOptions::contains(const char* option) const
{
    // The program path is not an option.
    for (qsizetype index = 1; index < m_arguments.size(); ++index) {
        if (m_arguments.at(index) == QLatin1String(option))
            return true;
    }
    return false;
}

std::optional<QString> LaunchOptions::argument(const char* option) const
{
    for (qsizetype index = 1; index < m_arguments.size(); ++index) {
        if (m_arguments.at(index) == QLatin1String(option)) {
            if (index + 1 < m_arguments.size())
                return m_arguments.at(index + 1);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool LaunchOptions::isPreviewLaunch() const
{
    return contains(demo) || (contains(snapshot) && !contains(live));
}

std::optional<QString> LaunchOptions::problem() const
{
    if (contains(snapshot)) {
        const std::optional<QString> path = argument(snapshot);
        if (!path || path->isEmpty() || path->startsWith(QLatin1String("--")))
            return L10n::tr("--snapshot needs the path of the PNG file to write: Zorvik --snapshot <file.png>");
    }
    if (contains(snapshotState)) {
        const std::optional<QString> name = argument(snapshotState);
        const QString known = SnapshotState::knownNames().join(QStringLiteral(", "));
        if (!name || name->startsWith(QLatin1String("--")))
            return L10n::format("--snapshot-state needs the name of a state: %@", known);
        if (!SnapshotState::resolve(name))
            return L10n::format("There is no snapshot state \"%@\". The states are: %@", *name, known);
    }
    return std::nullopt;
}

} // namespace zorvik
