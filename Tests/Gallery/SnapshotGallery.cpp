#include "GalleryRegistry.h"

#include "L10n.h"

#include <QLabel>

// The fonts themselves: one line of Latin and one of Chinese text.
ZORVIK_GALLERY_STATE("fonts", QSize(320, 60), [] {
    auto label = std::make_unique<QLabel>(QStringLiteral("Zorvik — The quick brown fox\n今天的活动记录"));
    label->setStyleSheet(QStringLiteral("background: #1c1c1e; color: white; padding: 6px;"));
    return label;
});
