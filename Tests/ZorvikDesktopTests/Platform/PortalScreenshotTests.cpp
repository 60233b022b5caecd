// Screenshots through a stand-in desktop portal on the session bus: it
// answers each request the way the real portal does (the request object's
// Response signal after the call returns) with a picture file it saved.

#include "DesktopSession.h"
#include "StandInPortal.h"
#include "Platform/Linux/PortalScreenshot.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <future>
#include <optional>

using namespace zorvik;

namespace {

class StandInScreenshotPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
    Q_PROPERTY(uint version READ version)
public:
    uint response = 0;
    QString picture;

    uint version() const { return 2; }

public Q_SLOTS:
    QDBusObjectPath Screenshot(const QString& parent, const QVariantMap& options, const QDBusMessage& message)
    {
        (void)parent;
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                    .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        interactive = options.value(QStringLiteral("interactive")).toBool();
        QTimer::singleShot(0, this, [this, request] {
            QDBusMessage signal = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"),
                                                             QStringLiteral("Response"));
            QVariantMap results;
            if (response == 0)
                results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(picture).toString());
            signal << response << results;
            QDBusConnection::sessionBus().send(signal);
        });
        return QDBusObjectPath(request);
    }

public:
    bool interactive = true;
};

class PortalScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZORVIK_REQUIRE_DESKTOP();
        registration.emplace(portal, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
        ASSERT_TRUE(registration->isRegistered());
        ASSERT_TRUE(folder.isValid());
        portal.picture = folder.filePath(QStringLiteral("Screenshot.png"));
    }

    /// Takes a picture off the main thread, which serves the stand-in portal meanwhile.
    PortalScreenshot::Result take()
    {
        std::future<PortalScreenshot::Result> taking
            = std::async(std::launch::async, [] { return PortalScreenshot::take(3000); });
        while (taking.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return taking.get();
    }

    StandInScreenshotPortal portal;
    QTemporaryDir folder;
    std::optional<test::StandInPortalRegistration> registration;
};

} // namespace

TEST_F(PortalScreenshotTest, APictureIsTakenWithoutAskingAndItsFileDoesNotStay)
{
    QImage screen(64, 40, QImage::Format_RGB32);
    screen.fill(QColor(10, 120, 200));
    ASSERT_TRUE(screen.save(portal.picture));
    EXPECT_TRUE(PortalScreenshot::isOffered());

    const PortalScreenshot::Result result = take();
    EXPECT_FALSE(portal.interactive);
    ASSERT_EQ(result.outcome, PortalScreenshot::Outcome::taken);
    ASSERT_TRUE(result.image.has_value());
    EXPECT_EQ(result.image->size(), QSize(64, 40));
    EXPECT_EQ(result.image->pixelColor(10, 10), QColor(10, 120, 200));
    // A picture of the whole screen is not left behind among the user's files.
    EXPECT_FALSE(QFile::exists(portal.picture));
}

TEST_F(PortalScreenshotTest, ARefusalOrAnUnreadablePictureIsSaidAsSuch)
{
    portal.response = 1;
    EXPECT_EQ(take().outcome, PortalScreenshot::Outcome::refused);

    portal.response = 0;
    QFile broken(portal.picture);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    const PortalScreenshot::Result unreadable = take();
    EXPECT_EQ(unreadable.outcome, PortalScreenshot::Outcome::unavailable);
    EXPECT_FALSE(unreadable.image.has_value());
    EXPECT_FALSE(QFile::exists(portal.picture));
}

#include "PortalScreenshotTests.moc"
