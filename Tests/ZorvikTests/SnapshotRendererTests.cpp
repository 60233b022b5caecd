#include "SnapshotRenderer.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zorvik;

TEST(SnapshotRenderer, WritesThePngAtTheAskedSizeCreatingFolders)
{
    QTemporaryDir dir;
    QLabel label(QStringLiteral("Zorvik"));
    label.setStyleSheet(QStringLiteral("background: rgb(10, 200, 30);"));
    const QString path = dir.filePath(QStringLiteral("a/b/label.png"));

    QString error;
    ASSERT_TRUE(SnapshotRenderer::render(label, path, QSize(120, 40), &error)) << error.toStdString();
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(120, 40));
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(10, 200, 30));
}

TEST(SnapshotRenderer, ReportsAPathThatCannotBeWritten)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QLabel label(QStringLiteral("Zorvik"));

    QString error;
    EXPECT_FALSE(SnapshotRenderer::render(label, dir.filePath(QStringLiteral("file/inside.png")), QSize(10, 10), &error));
    EXPECT_FALSE(error.isEmpty());
}
