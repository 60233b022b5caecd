#include "GalleryRegistry.h"

#include "Recording/ActivityService.h"
#include "Appshots/CapturedContentWindowController.h"
#include "Appshots/CapturedImageView.h"

#include "ContentSnapshot.h"
#include "DayCalendar.h"
#include "DiagnosticLog.h"
#include "UserDefaults.h"
#include "GallerySupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>

using namespace zorvik;

namespace {

/// A picture of an editor window: a title bar, a side bar and lines of text.
QByteArray windowPicture()
{
    QImage image(1280, 800, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 248));
    QPainter painter(&image);
    painter.fillRect(0, 0, 1280, 56, QColor(228, 228, 226));
    for (int i = 0; i < 3; ++i)
        painter.fillRect(24 + i * 36, 18, 20, 20, QColor(190, 190, 188));
    painter.fillRect(0, 56, 260, 744, QColor(240, 240, 238));
    for (int i = 0; i < 9; ++i)
        painter.fillRect(28, 96 + i * 44, 150 + (i * 37) % 60, 14, QColor(200, 200, 198));
    painter.fillRect(320, 100, 520, 28, QColor(60, 60, 64));
    for (int i = 0; i < 14; ++i)
        painter.fillRect(320, 160 + i * 40, 560 + (i * 53) % 300, 12, QColor(150, 150, 154));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

Instant shownTime() { return DayCalendar().instant(2026, 5, 12, 14, 32, 5); }

} // namespace

// An appshot with its window image, the counts line and the captured text.
ZORVIK_GALLERY_STATE("captured-content-appshot", QSize(680, 760), [] {
    UserDefaults defaults(gallery::folder("captured-content").filePath("defaults.conf"));
    auto* service = new ActivityService(false, defaults, QUrl::fromLocalFile(gallery::folder("captured-content").filePath("activity.sqlite")),
                                        gallery::log(), true);
    gallery::waitFor([service] { return service->store() != nullptr; });

    ActivityEvent event;
    event.id = QStringLiteral("GALLERY-APPSHOT");
    event.occurredAt = shownTime();
    event.kind = ActivityKind::appshot;
    event.context = { QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"),
                      QStringLiteral("Quarterly report — draft.md"), std::nullopt };
    event.count = 1;
    event.content = ContentSnapshot(QStringLiteral("Quarterly report\n\nRevenue grew 12% over the last quarter, "
                                                   "driven by the new subscription plans.\n\nNext steps:\n"
                                                   "- Review the hiring plan with Dana\n- Send the draft to the board "
                                                   "by Friday"),
                                    42, false, ContentLimits::appshot);
    event.appshot = Appshot { 1280, 800, std::nullopt, std::nullopt };
    std::optional<ActivityEvent> stored;
    bool answered = false;
    service->saveAppshot(event, windowPicture(), [&](std::optional<ActivityEvent> saved) {
        stored = saved;
        answered = true;
    });
    gallery::waitFor([&] { return answered; });

    auto window = std::make_unique<CapturedContentWindowController>(stored.value_or(event), *service);
    service->setParent(window.get());
    auto* image = window->findChild<CapturedImageView*>();
    gallery::waitFor([image] { return !image || !image->image().isNull(); });
    return window;
});

// A moment: no captured text.
ZORVIK_GALLERY_STATE("captured-content-moment", QSize(600, 560), [] {
    UserDefaults defaults(gallery::folder("captured-content").filePath("preview.conf"));
    auto* service = new ActivityService(true, defaults, std::nullopt, gallery::log(), true);
    ActivityEvent event;
    event.id = QStringLiteral("GALLERY-MOMENT");
    event.occurredAt = shownTime();
    event.kind = ActivityKind::moment;
    event.context = { QStringLiteral("zorvik.manual"), QStringLiteral("Personal note"), std::nullopt, std::nullopt };
    event.count = 1;
    event.note = QStringLiteral("Call the bank about the card");
    auto window = std::make_unique<CapturedContentWindowController>(event, *service);
    service->setParent(window.get());
    return window;
});
