#include "LaunchOptions.h"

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
    return std::nullopt;
}

} // namespace zorvik
