#include "SnapshotRenderer.h"

#include "L10n.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace zorvik {

void SnapshotRenderer::pinFonts()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setFamilies({ QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC") });
    font.setPixelSize(13);
    font.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(font);
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
    QApplication::setEffectEnabled(Qt::UI_FadeMenu, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
    QApplication::setCursorFlashTime(0);
}

bool SnapshotRenderer::render(QWidget& widget, const QString& path, QSize size, QString* error)
{
    if (size.isValid() && !size.isEmpty())
        widget.resize(size);
    widget.setAttribute(Qt::WA_DontShowOnScreen, true);
    widget.show();
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    QApplication::processEvents();

    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1.0);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        widget.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }

    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()) || !image.save(path, "PNG")) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

QString SnapshotRenderer::appearanceDescription()
{
    return QStringLiteral("platform=%1 language=%2 TZ=%3 font=%4 ratio=1")
        .arg(QApplication::platformName(), L10n::locale(), QString::fromLocal8Bit(qgetenv("TZ")),
             QApplication::font().families().join(QLatin1Char('+')));
}

} // namespace zorvik
