#pragma once

#include "AIHistoryRecord.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace zorvik {

/// The output of the appshot tool.
struct AppshotOutput {
    struct Image {
        int width = 0;
        int height = 0;
        QString mimeType;
    };

    AIHistoryRecord record;
    std::optional<Image> image;
    std::optional<QString> imageUnavailable;
    std::optional<QString> textUnavailable;
    qint64 historyRevision = 0;
    QString sourceNotice;

    /// Compact JSON, members in the order above.
    QByteArray encoded() const;
};

} // namespace zorvik
