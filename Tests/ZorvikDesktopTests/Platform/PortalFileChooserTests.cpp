// The diagnostics export through a stand-in desktop portal on the session
// bus: it answers as the real portal does (the request object's Response
// signal after the call returns) with the file "the user" picked.

#include "DesktopSession.h"
#include "StandInPortal.h"
#include "Settings/DiagnosticsController.h"

#include "DiagnosticLog.h"
#include "TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

using namespace zorvik;

namespace {

class StandInFileChooserPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
public:
    /// 0 picks `picked`, 1 is the user's cancel.
    uint response = 0;
    QString picked;
    QVariantMap options;
    int requests = 0;

public Q_SLOTS:
    QDBusObjectPath SaveFile(const QString& parent, const QString& title, const QVariantMap& asked)
    {
        (void)parent;
        (void)title;
        ++requests;
        options = asked;
        // The caller is this process, on the same connection.
        QString sender = QDBusConnection::sessionBus().baseService().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                    .arg(sender, asked.value(QStringLiteral("handle_token")).toString());
        QTimer::singleShot(0, this, [this, request] {
            QDBusMessage signal = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"),
                                                             QStringLiteral("Response"));
            QVariantMap results;
            if (response == 0)
                results.insert(QStringLiteral("uris"), QStringList { QUrl::fromLocalFile(picked).toString() });
            signal << response << results;
            QDBusConnection::sessionBus().send(signal);
        });
        return QDBusObjectPath(request);
    }
};

class PortalFileChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZORVIK_REQUIRE_DESKTOP();
        registration.emplace(portal);
        ASSERT_TRUE(registration->isRegistered());
        ASSERT_TRUE(folder.isValid());
        portal.picked = folder.filePath(QStringLiteral("picked.json"));
    }

    DiagnosticSummary summary() const
    {
        return DiagnosticSummary(AppEnvironment::Flavor::development, "1.0", "7", 6, 1, 0, true, false, true, false,
                                 false);
    }

    StandInFileChooserPortal portal;
    QTemporaryDir folder;
    DiagnosticLog log { folder.path() + QStringLiteral("/log") };
    std::optional<test::StandInPortalRegistration> registration;
};

} // namespace

TEST_F(PortalFileChooserTest, TheDesktopsChooserStartsInDocumentsOrHomeAndTheExportGoesWhereItPointed)
{
    DiagnosticsController controller(log);
    controller.exportDiagnostics(summary());
    ASSERT_EQ(portal.requests, 1) << "the export did not ask the portal";
    EXPECT_EQ(controller.savePanel(), nullptr) << "Qt's own dialog opened beside the desktop's";
    // The folder as the portal takes file names: bytes ending in a NUL.
    EXPECT_EQ(portal.options.value(QStringLiteral("current_folder")).toByteArray(),
              QFile::encodeName(DiagnosticsController::startFolder()) + '\0');
    EXPECT_TRUE(portal.options.value(QStringLiteral("current_name")).toString().startsWith("Zorvik-diagnostics-"));
    ASSERT_TRUE(test::waitUntil([&] { return !controller.isBusy(); }, 5000));
    EXPECT_FALSE(controller.didFail());
    QFile exported(portal.picked);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QJsonDocument::fromJson(exported.readAll()).isObject());

    // Cancelled in the chooser: nothing written, no notice.
    QFile::remove(portal.picked);
    portal.response = 1;
    controller.exportDiagnostics(summary());
    ASSERT_TRUE(test::waitUntil([&] { return !controller.isBusy(); }, 5000));
    EXPECT_FALSE(controller.notice().has_value());
    EXPECT_FALSE(QFile::exists(portal.picked));
}

#include "PortalFileChooserTests.moc"
