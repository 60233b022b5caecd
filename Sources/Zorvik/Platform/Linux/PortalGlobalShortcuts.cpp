#include "Platform/Linux/PortalGlobalShortcuts.h"

#include "L10n.h"
#include "Platform/KeyboardLayout.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QUuid>

namespace zorvik {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

using PortalShortcut = QPair<QString, QVariantMap>;

QString newToken()
{
    return QStringLiteral("zorvik%1").arg(QUuid::createUuid().toString(QUuid::Id128));
}

QString shortcutID(std::uint32_t id)
{
    return QStringLiteral("appshot-%1").arg(id);
}

} // namespace

PortalGlobalShortcuts::PortalGlobalShortcuts(QObject* parent)
    : QObject(parent)
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    QDBusMessage get = QDBusMessage::createMethodCall(portalService, portalPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << shortcutsInterface << QStringLiteral("version");
    m_offered = QDBusConnection::sessionBus().call(get, QDBus::Block, 500).type() == QDBusMessage::ReplyMessage;
    if (m_offered) {
        QDBusConnection::sessionBus().connect(portalService, portalPath, shortcutsInterface,
                                              QStringLiteral("Activated"), this,
                                              SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    }
}

PortalGlobalShortcuts::~PortalGlobalShortcuts()
{
    closeSession();
}

QString PortalGlobalShortcuts::trigger(const KeyCombination& combination)
{
    const std::optional<QString> key = platform::keyboardCharacter(combination.keyCode());
    if (!key || key->size() != 1 || !key->at(0).isLetterOrNumber())
        return {};
    QStringList parts;
    if (combination.contains(ShortcutModifier::command))
        parts.append(QStringLiteral("CTRL"));
    if (combination.contains(ShortcutModifier::control))
        parts.append(QStringLiteral("LOGO"));
    if (combination.contains(ShortcutModifier::option))
        parts.append(QStringLiteral("ALT"));
    if (combination.contains(ShortcutModifier::shift))
        parts.append(QStringLiteral("SHIFT"));
    parts.append(key->toLower());
    return parts.join(QLatin1Char('+'));
}

QString PortalGlobalShortcuts::requestPath(const QString& token) const
{
    QString sender = QDBusConnection::sessionBus().baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

GlobalShortcuts::GrabResult PortalGlobalShortcuts::grab(std::uint32_t id, const KeyCombination& combination,
                                                        std::function<void()> onPress)
{
    if (!m_offered)
        return GrabResult::unavailable;
    m_bindings.insert(id, Binding { combination, std::move(onPress) });
    if (m_session.isEmpty())
        createSession();
    else
        bind();
    return GrabResult::grabbed;
}

void PortalGlobalShortcuts::ungrab(std::uint32_t id)
{
    if (!m_bindings.remove(id))
        return;
    // The portal cannot unbind one shortcut: the session goes, and the rest
    // are bound again in a new one.
    closeSession();
    if (!m_bindings.isEmpty())
        createSession();
}

void PortalGlobalShortcuts::createSession()
{
    if (m_creating)
        return;
    m_creating = true;
    const QString token = newToken();
    m_sessionToken = newToken();
    QDBusConnection::sessionBus().connect(portalService, requestPath(token), requestInterface,
                                          QStringLiteral("Response"), this,
                                          SLOT(sessionCreated(uint, QVariantMap)));
    QDBusMessage call
        = QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, QStringLiteral("CreateSession"));
    call << QVariantMap { { QStringLiteral("handle_token"), token },
                          { QStringLiteral("session_handle_token"), m_sessionToken } };
    QDBusConnection::sessionBus().send(call);
}

void PortalGlobalShortcuts::sessionCreated(uint response, const QVariantMap& results)
{
    m_creating = false;
    // A refused session leaves the shortcut unbound; the next change of it tries again.
    if (response != 0)
        return;
    m_session = results.value(QStringLiteral("session_handle")).toString();
    if (!m_session.isEmpty())
        bind();
}

void PortalGlobalShortcuts::bind()
{
    QList<PortalShortcut> shortcuts;
    for (auto it = m_bindings.cbegin(); it != m_bindings.cend(); ++it) {
        QVariantMap properties { { QStringLiteral("description"), L10n::tr("Take an appshot") } };
        if (const QString preferred = trigger(it->combination); !preferred.isEmpty())
            properties.insert(QStringLiteral("preferred_trigger"), preferred);
        shortcuts.append({ shortcutID(it.key()), properties });
    }
    QDBusMessage call
        = QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, QStringLiteral("BindShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(shortcuts) << QString()
         << QVariantMap { { QStringLiteral("handle_token"), newToken() } };
    QDBusConnection::sessionBus().send(call);
}

void PortalGlobalShortcuts::closeSession()
{
    if (m_session.isEmpty())
        return;
    QDBusConnection::sessionBus().send(QDBusMessage::createMethodCall(
        portalService, m_session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close")));
    m_session.clear();
}

void PortalGlobalShortcuts::activated(const QDBusObjectPath& session, const QString& shortcut, qulonglong,
                                      const QVariantMap&)
{
    if (session.path() != m_session)
        return;
    for (auto it = m_bindings.cbegin(); it != m_bindings.cend(); ++it) {
        if (shortcutID(it.key()) == shortcut && it->onPress) {
            it->onPress();
            return;
        }
    }
}

} // namespace zorvik
