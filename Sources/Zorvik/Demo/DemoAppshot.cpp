#include "DemoAppshot.h"

#include "DemoContent.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <initializer_list>
#include <utility>

namespace zorvik {

namespace {

QColor rgb(double red, double green, double blue, double alpha = 1.0)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}

void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& color)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

using Segment = std::pair<int, int>; // colour index, width

} // namespace

QString DemoAppshot::contentText()
{
    return QStringLiteral("class TimelineView : public QWidget {\n"
                          "    QList<Period> periods;\n"
                          "    void paintEvent(QPaintEvent*) {\n"
                          "        for (auto& p : periods) drawRow(p);");
}

QList<ActivityEvent> DemoAppshot::events(Instant dayStart, int daysAgo)
{
    if (daysAgo != 0)
        return {};
    ActivityEvent event;
    event.id = QString::fromLatin1(eventID);
    event.occurredAt = dayStart + 51120;
    event.kind = ActivityKind::appshot;
    event.context = DemoContent::builder().context();
    event.context.windowTitle = QStringLiteral("TimelineView.cpp");
    event.count = 1;
    event.content = ContentSnapshot(contentText(), 182, false, ContentLimits::appshot);
    Appshot appshot;
    appshot.imageWidth = 1600;
    appshot.imageHeight = 1000;
    event.appshot = appshot;
    return { event };
}

const QImage& DemoAppshot::image()
{
    static const QImage shared = draw();
    return shared;
}

QImage DemoAppshot::draw()
{
    QImage image(imageWidth, imageHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(rgb(0.12, 0.12, 0.13));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    painter.fillRect(QRectF(0, 0, imageWidth, 22), rgb(0.17, 0.17, 0.19));
    // The window buttons in the usual red, yellow and green.
    const std::array<QColor, 3> dots { QColor(0xFF, 0x5F, 0x57), QColor(0xFE, 0xBC, 0x2E), QColor(0x28, 0xC8, 0x40) };
    const std::array<int, 3> dotX { 10, 24, 38 };
    for (size_t index = 0; index < dots.size(); ++index) {
        QColor color = dots[index];
        color.setAlphaF(0.85f);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(dotX[index], 7, 8, 8));
    }
    painter.setBrush(Qt::NoBrush);

    painter.fillRect(QRectF(0, 22, 92, imageHeight - 22), rgb(0.15, 0.15, 0.17));
    const std::array<int, 9> sidebarWidths { 52, 64, 44, 58, 70, 40, 56, 48, 62 };
    for (size_t row = 0; row < sidebarWidths.size(); ++row)
        fillRounded(painter, QRectF(12, 36 + 18 * double(row), sidebarWidths[row], 6), 3, rgb(1, 1, 1, 0.16));

    const std::array<QColor, 4> colors { rgb(0.99, 0.42, 0.62, 0.9), rgb(0.42, 0.66, 1.0, 0.9),
                                         rgb(0.98, 0.78, 0.42, 0.9), rgb(1, 1, 1, 0.45) };
    const std::array<std::initializer_list<Segment>, 11> rows { {
        { { 0, 34 }, { 3, 70 }, { 1, 46 } },
        { { 3, 18 }, { 0, 22 }, { 3, 54 } },
        { { 3, 18 }, { 0, 22 }, { 1, 40 }, { 3, 30 } },
        { { 3, 36 }, { 2, 80 }, { 3, 44 } },
        { { 3, 54 }, { 1, 60 } },
        { { 3, 36 }, { 3, 10 } },
        { { 3, 18 }, { 3, 10 } },
        {},
        { { 0, 34 }, { 3, 50 }, { 1, 70 } },
        { { 3, 18 }, { 2, 96 }, { 3, 24 } },
        { { 3, 18 }, { 3, 10 } },
    } };
    for (size_t row = 0; row < rows.size(); ++row) {
        double x = 108;
        for (const Segment& segment : rows[row]) {
            fillRounded(painter, QRectF(x, 38 + 17 * double(row), segment.second, 7), 3, colors[size_t(segment.first)]);
            x += segment.second + 6;
        }
    }
    return image;
}

} // namespace zorvik
