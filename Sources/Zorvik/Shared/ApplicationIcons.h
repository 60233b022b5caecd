#pragma once

#include <QIcon>
#include <QString>

class QLabel;

namespace zorvik {

/// Icons of recorded applications, found through the icon theme: first the
/// application id as an icon name, then the Icon key of the id's desktop
/// entry. Each id is looked up once; ids without an icon are remembered as
/// such. Main thread only.
class ApplicationIcons {
public:
    /// The application's icon, or a null icon when it has none.
    static QIcon icon(const QString& applicationID);

    /// Shows the application's icon at 20 × 20 on `view`, else the kit symbol
    /// `fallbackSymbol` at 17 px in Theme::secondary(); the tooltip and the
    /// accessible name become `name`.
    static void configure(QLabel* view, const QString& applicationID, const QString& name,
                          const QString& fallbackSymbol);

    /// Forgets every lookup (tests).
    static void clearCache();
};

} // namespace zorvik
