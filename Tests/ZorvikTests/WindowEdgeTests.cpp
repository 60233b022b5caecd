#include "Theme.h"
#include "WindowEdge.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace zorvik;

// With a compositor the window is translucent and its outline antialiased; without
// one it is cut to a shape with an opaque one-pixel edge, and nothing outside it.
TEST(WindowEdge, RoundsTheWindowWithAHairlineEdgeEitherWay)
{
    for (const bool translucent : { true, false }) {
        SCOPED_TRACE(translucent);
        QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        WindowEdge* edge = WindowEdge::install(window, 12, translucent, Theme::Surface::background());
        window.resize(200, 100);
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(window.testAttribute(Qt::WA_TranslucentBackground), translucent);
        EXPECT_EQ(edge->geometry(), window.rect());
        if (translucent) {
            EXPECT_TRUE(window.mask().isEmpty());
        } else {
            EXPECT_FALSE(window.mask().contains(QPoint(0, 0)));
            EXPECT_TRUE(window.mask().contains(QPoint(100, 0)));
            EXPECT_TRUE(window.mask().contains(QPoint(100, 50)));
        }

        // Content added later stays under the edge.
        auto* content = new QWidget(&window);
        content->show();
        QApplication::processEvents();
        EXPECT_EQ(window.children().last(), edge);

        QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            window.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
        const QColor top = image.pixelColor(100, 0);
        const QColor inside = image.pixelColor(100, 50);
        EXPECT_GT(top.lightnessF(), inside.lightnessF()) << "the edge is lighter than the surface";
        if (!translucent) {
            EXPECT_EQ(top.rgb(), Theme::opaque(Theme::Border::selected()).rgb());
            EXPECT_EQ(inside.rgb(), Theme::opaque(Theme::Surface::background()).rgb());
        }
    }
}
