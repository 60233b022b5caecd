#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace zorvik {

/// One running copy per user and flavour: a lock file and a local socket,
/// both in the user's runtime folder (only the user may connect). The first
/// copy holds the lock and listens; a later copy asks it to come forward.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    /// `runtimeDirectory` empty: $XDG_RUNTIME_DIR, else Qt's runtime location.
    explicit SingleInstance(QString name, QString runtimeDirectory = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    /// Takes the lock and listens; false when another live copy holds it.
    bool becomePrimary();
    /// Asks the running copy to come forward, waiting at most `timeoutMS` for
    /// it to answer; false when none could be reached in time.
    bool activatePrimary(int timeoutMS);

    QString lockPath() const;
    QString socketPath() const;

Q_SIGNALS:
    /// A later copy asked this one to come forward.
    void activationRequested();

private:
    void acceptConnections();

    QString m_name;
    QString m_directory;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace zorvik
