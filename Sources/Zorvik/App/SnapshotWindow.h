#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

namespace zorvik {

/// The window of a panel snapshot: 432 × 728, frameless, in the top-right
/// corner of the screen's free area, with rounded corners.
class SnapshotWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 432;
    static constexpr int height = 728;
    static constexpr int cornerRadius = 22;
    static constexpr int onboardingWidth = 560;
    static constexpr int onboardingHeight = 600;

    /// Takes `content`, which fills the window.
    explicit SnapshotWindow(QWidget* content);

    /// 32 points from the right and 24 from the top of `available`, at least
    /// 20 from its left and bottom (a missing screen counts as 1440 × 900).
    static QRect frame(const std::optional<QRect>& available);

    /// Renders `view` and writes it as a PNG to `path` ("~" is the home
    /// folder), creating missing folders; the panel's corners are cut round
    /// when `roundCorners`. Returns the failure's message, or none.
    static std::optional<QString> write(QWidget& view, const QString& path, bool roundCorners,
                                        QString* writtenPath = nullptr);
    /// The path with a leading "~" expanded and made absolute.
    static QString expandedPath(const QString& path);
    /// Whether the Qt platform has windows to stack: offscreen and minimal draw
    /// without a window system, where raising a window only earns Qt's warning.
    static bool platformStacksWindows();
};

} // namespace zorvik
