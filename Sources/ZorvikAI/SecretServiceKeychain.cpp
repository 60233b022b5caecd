#include "SecretServiceKeychain.h"

#include "AICredentialError.h"
#include "CKeychainInteraction.h"
#include "KeychainAICredentials.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QThread>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <future>
#include <memory>

namespace zorvik {

namespace {

constexpr int searchTimeoutMs = 10000;
/// A prompt may stay open while the user types the keyring password.
constexpr int interactiveTimeoutMs = 300000;
constexpr int quietTimeoutMs = 20000;

/// The one thread on which QtKeychain's jobs run, with its own event loop.
class KeychainThread final {
public:
    KeychainThread()
    {
        m_thread.setObjectName(QStringLiteral("app.zorvik.keyring"));
        m_thread.start();
        m_context = std::make_unique<QObject>();
        m_context->moveToThread(&m_thread);
    }
    ~KeychainThread()
    {
        QObject* context = m_context.release();
        QMetaObject::invokeMethod(context, [context] { delete context; }, Qt::QueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QObject* context() const { return m_context.get(); }

    static KeychainThread& shared()
    {
        static KeychainThread thread;
        return thread;
    }

private:
    QThread m_thread;
    std::unique_ptr<QObject> m_context;
};

struct JobOutcome {
    QKeychain::Error error = QKeychain::NoError;
    QByteArray data;
};

int32_t statusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return KeychainStatus::success;
    case QKeychain::EntryNotFound:
        return KeychainStatus::itemNotFound;
    case QKeychain::AccessDeniedByUser:
        return KeychainStatus::userCanceled;
    case QKeychain::AccessDenied:
        return KeychainStatus::interactionNotAllowed;
    case QKeychain::NoBackendAvailable:
        return KeychainStatus::notAvailable;
    default:
        return KeychainStatus::failed;
    }
}

bool interactionAllowed()
{
    bool allowed = true;
    ZorvikKeychainGetUserInteractionAllowed(&allowed);
    return allowed;
}

/// Starts one QtKeychain job on the keyring thread without waiting for it.
/// `make` builds the job there; `done` runs there once, with the job's
/// outcome (its data is the read secret), or with OtherError when the job
/// has not ended after `timeoutMs`.
template <typename Make>
void startJob(Make make, int timeoutMs, std::function<void(JobOutcome)> done)
{
    QObject* context = KeychainThread::shared().context();
    QMetaObject::invokeMethod(
        context,
        [make, context, timeoutMs, done = std::move(done)] {
            auto answered = std::make_shared<bool>(false);
            auto answer = [answered, done](JobOutcome outcome) {
                if (*answered)
                    return;
                *answered = true;
                done(std::move(outcome));
            };
            QKeychain::Job* job = make();
            job->setInsecureFallback(false);
            job->setAutoDelete(true);
            QObject::connect(job, &QKeychain::Job::finished, context, [answer](QKeychain::Job* finished) {
                JobOutcome outcome;
                outcome.error = finished->error();
                if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished); read && !outcome.error)
                    outcome.data = read->binaryData();
                answer(std::move(outcome));
            });
            QTimer::singleShot(timeoutMs, context, [answer] { answer(JobOutcome{ QKeychain::OtherError, {} }); });
            job->start();
        },
        Qt::QueuedConnection);
}

/// Runs one QtKeychain job on the keyring thread and waits for its end
/// (never called on the keyring thread itself).
template <typename Make>
JobOutcome runJob(Make make, int timeoutMs)
{
    auto promise = std::make_shared<std::promise<JobOutcome>>();
    std::future<JobOutcome> future = promise->get_future();
    startJob(make, timeoutMs, [promise](JobOutcome outcome) { promise->set_value(std::move(outcome)); });
    // The job's own timer answers first; the margin covers a busy keyring thread.
    if (future.wait_for(std::chrono::milliseconds(timeoutMs + 1000)) != std::future_status::ready)
        return JobOutcome{ QKeychain::OtherError, {} };
    return future.get();
}

QKeychain::Job* makeRead(const QString& service, const QString& account)
{
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    return job;
}

} // namespace

SecretServiceKeychain::Presence SecretServiceKeychain::search(const QString& service, const QString& account)
{
    Presence presence;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        presence.status = KeychainStatus::notAvailable;
        return presence;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
                                                       QStringLiteral("/org/freedesktop/secrets"),
                                                       QStringLiteral("org.freedesktop.Secret.Service"),
                                                       QStringLiteral("SearchItems"));
    QDBusArgument attributes;
    attributes.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QString>());
    attributes.beginMapEntry();
    attributes << QString::fromLatin1(accountAttribute) << account;
    attributes.endMapEntry();
    attributes.beginMapEntry();
    attributes << QString::fromLatin1(serviceAttribute) << service;
    attributes.endMapEntry();
    attributes.endMap();
    call << QVariant::fromValue(attributes);
    const QDBusMessage reply = bus.call(call, QDBus::Block, searchTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) {
        const QString name = reply.errorName();
        const bool absent = name == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown") ||
                            name == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner");
        presence.status = absent ? KeychainStatus::notAvailable : KeychainStatus::failed;
        return presence;
    }
    const auto count = [](const QVariant& value) {
        const QList<QDBusObjectPath> paths = qdbus_cast<QList<QDBusObjectPath>>(value);
        return int(paths.size());
    };
    presence.unlocked = count(reply.arguments().at(0));
    presence.locked = count(reply.arguments().at(1));
    return presence;
}

SecretServiceKeychain::Lookup SecretServiceKeychain::Lookup::live()
{
    Lookup lookup;
    lookup.search = &SecretServiceKeychain::search;
    lookup.read = [](const QString& service, const QString& account, bool interaction, QByteArray& secret) {
        JobOutcome outcome = runJob([service, account] { return makeRead(service, account); },
                                    interaction ? interactiveTimeoutMs : quietTimeoutMs);
        const int32_t status = statusOf(outcome.error);
        if (status == KeychainStatus::success)
            secret = outcome.data;
        outcome.data.fill('\0');
        return status;
    };
    lookup.interactionAllowed = [] { return ::zorvik::interactionAllowed(); };
    return lookup;
}

int32_t SecretServiceKeychain::copyMatching(const QString& service, const QString& account,
                                            std::optional<QByteArray>* data, const Lookup& lookup)
{
    const bool interaction = lookup.interactionAllowed();
    const auto read = [&] {
        QByteArray secret;
        const int32_t status = lookup.read(service, account, interaction, secret);
        if (status == KeychainStatus::success)
            data->emplace(secret);
        secret.fill('\0');
        return status;
    };
    // QtKeychain wrote the key, to whichever back end it chose: a read that
    // may prompt asks it alone.
    if (data && interaction)
        return read();
    const Presence presence = lookup.search(service, account);
    if (presence.status != KeychainStatus::success)
        return presence.status;
    if (presence.unlocked + presence.locked == 0)
        return KeychainStatus::itemNotFound;
    if (!data)
        return KeychainStatus::success;
    if (!interaction && presence.unlocked == 0)
        return KeychainStatus::interactionNotAllowed;
    return read();
}

void SecretServiceKeychain::readInteractively(const QString& service, const QString& account,
                                              std::function<void(int32_t status, QByteArray secret)> done)
{
    startJob([service, account] { return makeRead(service, account); }, interactiveTimeoutMs,
             [service, account, done = std::move(done)](JobOutcome outcome) {
                 int32_t status = statusOf(outcome.error);
                 // A dismissed unlock prompt leaves the item locked, and the
                 // read then finds nothing: that is a refusal, not a missing key.
                 if (status == KeychainStatus::itemNotFound) {
                     const Presence presence = search(service, account);
                     if (presence.status == KeychainStatus::success && presence.locked > 0)
                         status = KeychainStatus::userCanceled;
                 }
                 QByteArray secret = status == KeychainStatus::success ? outcome.data : QByteArray();
                 outcome.data.fill('\0');
                 done(status, std::move(secret));
             });
}

int32_t SecretServiceKeychain::update(const QString& service, const QString& account, const QByteArray& data)
{
    const Presence presence = search(service, account);
    if (presence.status != KeychainStatus::success)
        return presence.status;
    if (presence.unlocked + presence.locked == 0)
        return KeychainStatus::itemNotFound;
    return add(service, account, data);
}

int32_t SecretServiceKeychain::add(const QString& service, const QString& account, const QByteArray& data)
{
    const JobOutcome outcome = runJob(
        [service, account, data] {
            auto* job = new QKeychain::WritePasswordJob(service);
            job->setKey(account);
            job->setTextData(QString::fromUtf8(data));
            return static_cast<QKeychain::Job*>(job);
        },
        interactiveTimeoutMs);
    return statusOf(outcome.error);
}

int32_t SecretServiceKeychain::remove(const QString& service, const QString& account)
{
    const Presence presence = search(service, account);
    if (presence.status == KeychainStatus::success && presence.unlocked + presence.locked == 0)
        return KeychainStatus::itemNotFound;
    const JobOutcome outcome = runJob(
        [service, account] {
            auto* job = new QKeychain::DeletePasswordJob(service);
            job->setKey(account);
            return static_cast<QKeychain::Job*>(job);
        },
        interactiveTimeoutMs);
    return statusOf(outcome.error);
}

KeychainAICredentials::Client KeychainAICredentials::Client::live()
{
    Client client;
    client.copyMatching = [](const Query& query, std::optional<QByteArray>* data) {
        return SecretServiceKeychain::copyMatching(query.service, query.account, data);
    };
    client.update = [](const Query& query, const QByteArray& data) {
        return SecretServiceKeychain::update(query.service, query.account, data);
    };
    client.add = [](const Query& query, const QByteArray& data) {
        return SecretServiceKeychain::add(query.service, query.account, data);
    };
    client.remove = [](const Query& query) { return SecretServiceKeychain::remove(query.service, query.account); };
    client.readInteractively = [](const Query& query, std::function<void(int32_t, QByteArray)> done) {
        SecretServiceKeychain::readInteractively(query.service, query.account, std::move(done));
    };
    client.getUserInteractionAllowed = [](bool* allowed) { return ZorvikKeychainGetUserInteractionAllowed(allowed); };
    client.setUserInteractionAllowed = [](bool allowed) { return ZorvikKeychainSetUserInteractionAllowed(allowed); };
    return client;
}

} // namespace zorvik
