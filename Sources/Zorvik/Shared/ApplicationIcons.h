#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

#include <optional>

class QLabel;

namespace zorvik {

/// Application icons by application id (the desktop-file id the recorder
/// stores). The icon comes from the icon theme through the `Icon` key of the
/// application's desktop entry (`<id>.desktop` in the XDG applications
/// folders; an absolute `Icon` path is read as a file, a name the theme lacks
/// is tried in the shared pixmaps folder). An icon that resolves to no picture,
/// or whose picture draws nothing, counts as none, so that views show their
/// generic symbol in its place. Each id is looked up once per process through
/// `icon`: found icons are kept, and an id without an entry or without a usable
/// icon is remembered and never looked up again. Main thread only.
class ApplicationIcons {
public:
    static constexpr int iconSize = 20;

    /// The application's icon rendered at iconSize × iconSize for
    /// `devicePixelRatio`; nothing when no application icon exists.
    static std::optional<QPixmap> icon(const QString& applicationID, qreal devicePixelRatio = 1.0);

    /// The application's icon rendered at `side` × `side` for
    /// `devicePixelRatio`, looked up now, past the tables above (for views
    /// that look their icon up themselves); nothing when no usable icon exists.
    static std::optional<QPixmap> freshIcon(const QString& applicationID, int side, qreal devicePixelRatio = 1.0);

    /// The application's icon, or else the symbol `fallbackSymbol` of the kit
    /// at 17 pixels tinted Theme::secondary() centred in the same square (a
    /// transparent square when the symbol is unknown).
    static QPixmap iconOrFallback(const QString& applicationID, const QString& fallbackSymbol,
                                  qreal devicePixelRatio = 1.0);

    /// Puts the icon (or the fallback) into `view` and sets its tooltip and
    /// accessible name to `name`.
    static void configure(QLabel& view, const QString& applicationID, const QString& name,
                          const QString& fallbackSymbol);

    /// The `Icon` value of the desktop entry of `applicationID`, or nothing. An
    /// entry in a sub-folder of an applications folder answers to its id, the
    /// folder names joined to the file name with "-" ("kde-foo" for kde/foo.desktop).
    static std::optional<QString> desktopEntryIcon(const QString& applicationID);

    /// How many desktop-entry lookups ran (each id at most once).
    static int lookupCount();
    /// Forgets every cached icon and unavailable id (tests only).
    static void resetCache();
};

} // namespace zorvik
