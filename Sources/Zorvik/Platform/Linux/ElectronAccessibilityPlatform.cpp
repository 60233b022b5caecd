#include "Platform/ElectronAccessibilityPlatform.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QFileInfo>

namespace zorvik {

namespace {

constexpr int kCallTimeoutMS = 250;

/// The accessibility bus launcher's status object on the session bus.
QDBusMessage statusCall(const QString& method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                          QStringLiteral("org.freedesktop.DBus.Properties"), method);
}

class DesktopElectronPlatform final : public ElectronAccessibilityPlatform {
public:
    std::optional<QString> executable(qint64 pid) const override
    {
        if (pid <= 0)
            return std::nullopt;
        const QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
        if (target.isEmpty())
            return std::nullopt;
        return target;
    }

    bool exists(const QString& path) const override { return QFileInfo::exists(path); }

    std::optional<bool> screenReaderEnabled() const override
    {
        QDBusMessage get = statusCall(QStringLiteral("Get"));
        get << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled");
        const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, kCallTimeoutMS);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
    }

    void setScreenReaderEnabled(bool enabled) override
    {
        QDBusMessage set = statusCall(QStringLiteral("Set"));
        set << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled")
            << QVariant::fromValue(QDBusVariant(enabled));
        // The answer is not examined: a program that ignores the hint simply
        // keeps its tree as it is.
        QDBusConnection::sessionBus().call(set, QDBus::Block, kCallTimeoutMS);
    }
};

} // namespace

std::shared_ptr<ElectronAccessibilityPlatform> ElectronAccessibilityPlatform::desktop()
{
    return std::make_shared<DesktopElectronPlatform>();
}

} // namespace zorvik
