#include "SymbolIcons.h"

#include <QCache>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <cmath>
#include <memory>

namespace zorvik {

namespace {

const QString resourceFolder = QStringLiteral(":/zorvik/symbols");

QString resourcePath(const QString& name)
{
    static const QRegularExpression valid(QStringLiteral("^[a-z0-9]+(\\.[a-z0-9]+)*$"));
    if (!valid.match(name).hasMatch())
        return {};
    return resourceFolder + QLatin1Char('/') + name + QStringLiteral(".svg");
}

// One parsed renderer per symbol, built on first use (main thread).
QSvgRenderer* renderer(const QString& name)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    if (auto found = renderers.constFind(name); found != renderers.constEnd())
        return found->get();
    std::shared_ptr<QSvgRenderer> loaded;
    const QString path = resourcePath(name);
    if (!path.isEmpty() && QFile::exists(path)) {
        loaded = std::make_shared<QSvgRenderer>(path);
        if (!loaded->isValid())
            loaded.reset();
    }
    renderers.insert(name, loaded);
    return loaded.get();
}

QImage render(const QString& name, QSize pixels, const QColor& color)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer* svg = renderer(name);
    if (!svg || pixels.isEmpty())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(QString name, QColor color) : m_name(std::move(name)), m_color(std::move(color)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = m_color;
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.35f);
        SymbolIcons::paint(*painter, rect, m_name, color);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        QColor color = m_color;
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.35f);
        const qreal side = std::min(size.width(), size.height());
        QPixmap pixmap = QPixmap::fromImage(SymbolIcons::image(m_name, side, color, scale));
        return pixmap;
    }

    QIconEngine* clone() const override { return new SymbolIconEngine(m_name, m_color); }
    QString key() const override { return QStringLiteral("zorvik-symbol"); }
    QString iconName() override { return m_name; }

private:
    QString m_name;
    QColor m_color;
};

} // namespace

QStringList SymbolIcons::names()
{
    QStringList result;
    const QStringList files = QDir(resourceFolder).entryList({ QStringLiteral("*.svg") }, QDir::Files, QDir::Name);
    for (const QString& file : files)
        result.append(file.chopped(4));
    result.sort();
    return result;
}

bool SymbolIcons::contains(const QString& name) { return renderer(name) != nullptr; }

QImage SymbolIcons::image(const QString& name, qreal pixelSize, const QColor& color, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int side = std::max(0, int(std::lround(pixelSize * ratio)));
    const QString key = QStringLiteral("%1|%2|%3").arg(name).arg(side).arg(color.rgba64().toArgb32(), 8, 16, QLatin1Char('0'));
    static QCache<QString, QImage> cache(512);
    if (const QImage* cached = cache.object(key)) {
        QImage copy = *cached;
        copy.setDevicePixelRatio(ratio);
        return copy;
    }
    QImage image = render(name, QSize(side, side), color);
    cache.insert(key, new QImage(image));
    image.setDevicePixelRatio(ratio);
    return image;
}

void SymbolIcons::paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color)
{
    if (!contains(name) || rect.isEmpty())
        return;
    const qreal side = std::min(rect.width(), rect.height());
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const qreal scale = std::max(ratio * std::hypot(painter.transform().m11(), painter.transform().m12()), 1.0);
    const QImage image = SymbolIcons::image(name, side, color, scale);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(square, image);
    painter.restore();
}

QIcon SymbolIcons::icon(const QString& name, const QColor& color)
{
    if (!contains(name))
        return {};
    return QIcon(new SymbolIconEngine(name, color));
}

} // namespace zorvik
