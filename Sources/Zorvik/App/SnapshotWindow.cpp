#include "SnapshotWindow.h"

#include "AppEnvironment.h"
#include "Files.h"
#include "L10n.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

#include <cstring>

namespace zorvik {

SnapshotWindow::SnapshotWindow(QWidget* content)
{
    // A floating panel over the desktop; on no window system a plain window,
    // which Qt does not try to raise as it shows it.
    setWindowFlags(platformStacksWindows() ? Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                           : Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(L10n::format("%@ Snapshot", AppEnvironment::current().displayName()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (content)
        layout->addWidget(content);
    setFixedSize(width, height);
}

bool SnapshotWindow::platformStacksWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

QRect SnapshotWindow::frame(const std::optional<QRect>& available)
{
    const QRect visible = available.value_or(QRect(0, 0, 1440, 900));
    const int x = std::max(visible.left() + 20, visible.left() + visible.width() - width - 32);
    // Top-down: 24 below the top, unless that leaves less than 20 at the bottom.
    const int y = visible.top() + std::min(24, visible.height() - height - 20);
    return QRect(x, y, width, height);
}

QString SnapshotWindow::expandedPath(const QString& path)
{
    QString expanded = path;
    if (expanded == QLatin1String("~"))
        expanded = AppEnvironment::homeDirectory();
    else if (expanded.startsWith(QLatin1String("~/")))
        expanded = AppEnvironment::homeDirectory() + expanded.mid(1);
    return QFileInfo(expanded).absoluteFilePath();
}

std::optional<QString> SnapshotWindow::write(QWidget& view, const QString& path, bool roundCorners,
                                             QString* writtenPath)
{
    if (QLayout* layout = view.layout())
        layout->activate();
    QApplication::sendPostedEvents();
    view.update();

    QImage image = view.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QStringLiteral("Could not allocate the snapshot bitmap.");
    if (roundCorners) {
        QImage clipped(image.size(), QImage::Format_ARGB32_Premultiplied);
        clipped.setDevicePixelRatio(image.devicePixelRatio());
        clipped.fill(Qt::transparent);
        QPainter painter(&clipped);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        const QSizeF size = QSizeF(image.size()) / image.devicePixelRatio();
        outline.addRoundedRect(QRectF(QPointF(0, 0), size), cornerRadius, cornerRadius);
        painter.setClipPath(outline);
        painter.drawImage(QPointF(0, 0), image);
        painter.end();
        image = clipped;
    }

    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(image) || data.isEmpty())
            return QStringLiteral("Could not encode the snapshot as PNG.");
    }

    const QString file = expandedPath(path);
    try {
        Files::ensureDirectory(QFileInfo(file).absolutePath());
        Files::writeAtomically(file, data);
    } catch (const FileError& error) {
        return QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(std::strerror(error.code())),
                                            error.path().isEmpty() ? file : error.path());
    }
    if (writtenPath)
        *writtenPath = file;
    return std::nullopt;
}

} // namespace zorvik
