#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zorvik {

/// Recognises private (incognito) browser windows by the words browsers put in
/// their window titles.
namespace PrivateBrowsing {

/// The markers in folded form, in order.
const QStringList& markers();
/// Only titles of this many characters (grapheme clusters) are searched.
inline constexpr qsizetype examinedTitleLength = 2048;

/// True when `applicationID` is a browser, a title is given and its first
/// 2,048 characters, folded (case, accents and width), hold a marker.
bool isLikelyPrivateBrowserWindow(const QString& applicationID, const std::optional<QString>& title);

} // namespace PrivateBrowsing
} // namespace zorvik
