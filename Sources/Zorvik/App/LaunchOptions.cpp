#include "LaunchOptions.h"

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

} // namespace zorvik
