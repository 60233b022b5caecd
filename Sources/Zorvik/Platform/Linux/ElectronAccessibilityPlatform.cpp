#include "Platform/ElectronAccessibilityPlatform.h"

#include "Files.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace zorvik {

namespace {

constexpr int kCallTimeoutMS = 250;

/// The accessibility bus launcher's status object on the session bus.
QDBusMessage statusCall(const QString& method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                          QStringLiteral("org.freedesktop.DBus.Properties"), method);
}

/// The mark of a raised hint: in the runtime folder, which lasts as long as
/// the user's login, as the hint does.
QString hintMarkPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime))
        return QString();
    return runtime + QStringLiteral("/zorvik-screen-reader-hint");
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

    bool hintLeftRaised() const override
    {
        const QString path = hintMarkPath();
        if (path.isEmpty())
            return false;
        try {
            return Files::readIfExists(path, 64).has_value();
        } catch (const FileError&) {
            return false;
        }
    }

    void rememberHintRaised(bool raised) override
    {
        const QString path = hintMarkPath();
        if (path.isEmpty())
            return;
        try {
            if (raised)
                Files::writeAtomically(path, QByteArrayLiteral("raised\n"));
            else
                Files::removeIfExists(path);
        } catch (const FileError&) {
            // Without the mark a later start only leaves the hint as it is.
        }
    }

    bool screenReaderRunning() const override
    {
        // Orca is the screen reader of Linux desktops; only the user's own processes count.
        const QDir processes(QStringLiteral("/proc"));
        for (const QString& entry : processes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool numeric = false;
            entry.toLongLong(&numeric);
            if (!numeric || QFileInfo(processes.filePath(entry)).ownerId() != ::getuid())
                continue;
            QFile comm(processes.filePath(entry) + QStringLiteral("/comm"));
            if (comm.open(QIODevice::ReadOnly) && comm.read(64).trimmed() == "orca")
                return true;
        }
        return false;
    }
};

} // namespace

std::shared_ptr<ElectronAccessibilityPlatform> ElectronAccessibilityPlatform::desktop()
{
    return std::make_shared<DesktopElectronPlatform>();
}

} // namespace zorvik
