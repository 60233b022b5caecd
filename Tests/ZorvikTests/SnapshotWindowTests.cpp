#include "App/SnapshotWindow.h"
#include "TestSupport.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zorvik;

TEST(SnapshotWindow, SitsInTheTopRightCornerOfTheFreeArea)
{
    const std::pair<std::optional<QRect>, QRect> cases[] = {
        { QRect(0, 0, 1920, 1080), QRect(1920 - 432 - 32, 24, 432, 728) },
        { QRect(0, 28, 1440, 872), QRect(1440 - 464, 28 + 24, 432, 728) },
        // No screen: 1440 × 900.
        { std::nullopt, QRect(1440 - 464, 24, 432, 728) },
        // Too small: 20 from the left, and 20 from the bottom even if the top leaves the screen.
        { QRect(0, 0, 400, 700), QRect(20, 700 - 748, 432, 728) },
        { QRect(1920, 0, 1280, 1024), QRect(1920 + 1280 - 464, 24, 432, 728) },
    };
    for (const auto& [available, expected] : cases)
        EXPECT_EQ(SnapshotWindow::frame(available), expected);
}

TEST(SnapshotWindow, WritesThePanelAsAPngWithRoundCorners)
{
    QTemporaryDir directory;
    auto* content = new QLabel(QStringLiteral("panel"));
    content->setAutoFillBackground(true);
    content->setStyleSheet(QStringLiteral("background: #202024; color: white;"));
    SnapshotWindow window(content);
    window.setAttribute(Qt::WA_DontShowOnScreen, true);
    window.show();
    QCoreApplication::processEvents();

    const QString path = directory.path() + QStringLiteral("/missing/folders/panel.png");
    QString written;
    EXPECT_EQ(SnapshotWindow::write(window, path, true, &written), std::nullopt);
    EXPECT_EQ(written, path);
    const QImage image(path);
    ASSERT_EQ(image.size(), QSize(432, 728));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(431, 727)), 0);
    EXPECT_EQ(image.pixelColor(216, 700), QColor(0x20, 0x20, 0x24));
    struct stat info {};
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A file where a folder should be: the failure says why and where.
    QFile blocker(directory.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const std::optional<QString> failure =
        SnapshotWindow::write(window, directory.path() + QStringLiteral("/file/panel.png"), true);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->startsWith(QStringLiteral("Not a directory"))) << failure->toStdString();
}

TEST(SnapshotWindow, TildeIsTheHomeFolder)
{
    test::TemporaryHome home;
    EXPECT_EQ(SnapshotWindow::expandedPath(QStringLiteral("~/shots/a.png")), home.path() + QStringLiteral("/shots/a.png"));
    EXPECT_EQ(SnapshotWindow::expandedPath(QStringLiteral("~")), home.path());
    // Only a leading "~/" is the home folder.
    EXPECT_TRUE(SnapshotWindow::expandedPath(QStringLiteral("~other/a.png")).endsWith(QStringLiteral("/~other/a.png")));
}
