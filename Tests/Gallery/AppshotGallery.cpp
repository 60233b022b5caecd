#include "GalleryRegistry.h"

#include "Appshots/AppshotFlashView.h"
#include "Appshots/AppshotToastView.h"
#include "Recording/AppshotRefusal.h"
#include "L10n.h"
#include "Theme.h"

#include <QPainter>
#include <QWidget>

using namespace zorvik;

namespace {

/// A desktop with one plain window, the stage of the feedback views.
class Backdrop final : public QWidget {
public:
    explicit Backdrop(QRect window) : m_window(window) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(52, 58, 70));
        if (m_window.isEmpty())
            return;
        painter.fillRect(m_window, QColor(246, 246, 244));
        painter.fillRect(QRect(m_window.topLeft(), QSize(m_window.width(), 28)), QColor(222, 222, 220));
        for (int i = 0; i < 7; ++i)
            painter.fillRect(m_window.x() + 24, m_window.y() + 52 + i * 24, 180 + (i * 41) % 110, 10,
                             QColor(170, 170, 174));
    }

private:
    QRect m_window;
};

QImage windowPicture()
{
    QImage image(1280, 800, QImage::Format_RGB32);
    image.fill(QColor(246, 246, 244));
    QPainter painter(&image);
    painter.fillRect(0, 0, 1280, 72, QColor(222, 222, 220));
    painter.fillRect(0, 72, 300, 728, QColor(236, 236, 234));
    for (int i = 0; i < 12; ++i)
        painter.fillRect(360, 130 + i * 50, 520 + (i * 53) % 300, 16, QColor(150, 150, 154));
    return image;
}

std::unique_ptr<QWidget> card(std::optional<QImage> image, const QString& symbol, const QString& title,
                              const std::optional<QString>& detail, bool warning)
{
    auto stage = std::make_unique<Backdrop>(QRect());
    auto* view = new AppshotToastView(std::move(image), symbol, title, detail, warning, stage.get());
    view->move(20, 20);
    return stage;
}

} // namespace

ZORVIK_GALLERY_STATE("appshot-flash", QSize(460, 320), [] {
    const QRect window(60, 50, 340, 220);
    auto stage = std::make_unique<Backdrop>(window);
    auto* flash = new AppshotFlashView(window.adjusted(-5, -5, 5, 5), true, stage.get());
    flash->place(QRectF(5, 5, window.width(), window.height()));
    return stage;
});

ZORVIK_GALLERY_STATE("appshot-toast-saved", QSize(344, 104), [] {
    return card(windowPicture(), QStringLiteral("camera.viewfinder"), L10n::tr("Appshot saved"),
                QStringLiteral("Text Editor"), false);
});

ZORVIK_GALLERY_STATE("appshot-toast-text-only", QSize(344, 104), [] {
    return card(std::nullopt, QStringLiteral("camera.viewfinder"), L10n::tr("Appshot saved"), L10n::tr("Text only"),
                true);
});

ZORVIK_GALLERY_STATE("appshot-toast-refused", QSize(344, 104), [] {
    return card(std::nullopt, QStringLiteral("exclamationmark.circle"), message(AppshotRefusal::privateWindow),
                QStringLiteral("Firefox"), true);
});
