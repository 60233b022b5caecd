#include "UserDefaults.h"

#include "Files.h"

#include <QFileInfo>
#include <QSettings>

#include <mutex>

namespace zorvik {

struct UserDefaults::Shared {
    QString path;
    std::mutex mutex;
    std::optional<FileError> refusal;

    /// Whether QSettings may open the file; otherwise the refusal is kept. Under the mutex.
    bool usable()
    {
        try {
            Files::requireRegularFileIfExists(path);
            return true;
        } catch (const FileError& error) {
            refusal = error;
            return false;
        }
    }
};

UserDefaults::UserDefaults(const QString& path) : m_shared(std::make_shared<Shared>()) { m_shared->path = path; }

QString UserDefaults::path() const { return m_shared->path; }

QVariant UserDefaults::value(const QString& key) const
{
    std::lock_guard lock(m_shared->mutex);
    if (!m_shared->usable())
        return {};
    QSettings settings(m_shared->path, QSettings::IniFormat);
    return settings.value(key);
}

bool UserDefaults::contains(const QString& key) const
{
    std::lock_guard lock(m_shared->mutex);
    if (!m_shared->usable())
        return false;
    QSettings settings(m_shared->path, QSettings::IniFormat);
    return settings.contains(key);
}

std::optional<QString> UserDefaults::string(const QString& key) const
{
    const QVariant stored = value(key);
    if (!stored.isValid() || stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return stored.toString();
}

std::optional<bool> UserDefaults::boolean(const QString& key) const
{
    const QVariant stored = value(key);
    if (!stored.isValid())
        return std::nullopt;
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    // INI files keep every value as text.
    const QString text = stored.toString();
    if (text == QStringLiteral("true"))
        return true;
    if (text == QStringLiteral("false"))
        return false;
    return std::nullopt;
}

std::optional<double> UserDefaults::number(const QString& key) const
{
    const QVariant stored = value(key);
    if (!stored.isValid())
        return std::nullopt;
    bool ok = false;
    const double result = stored.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return result;
}

void UserDefaults::setValue(const QString& key, const QVariant& value)
{
    std::lock_guard lock(m_shared->mutex);
    if (!m_shared->usable())
        return;
    Files::ensureDirectory(QFileInfo(m_shared->path).path());
    // Create the file 0600 first: QSettings keeps an existing file's mode when it rewrites it.
    if (!QFileInfo::exists(m_shared->path))
        Files::writeAtomically(m_shared->path, QByteArray());
    {
        QSettings settings(m_shared->path, QSettings::IniFormat);
        settings.setValue(key, value);
        settings.sync();
    }
}

void UserDefaults::setString(const QString& key, const QString& value) { setValue(key, value); }
void UserDefaults::setBool(const QString& key, bool value) { setValue(key, value); }
void UserDefaults::setNumber(const QString& key, double value) { setValue(key, value); }

void UserDefaults::remove(const QString& key)
{
    std::lock_guard lock(m_shared->mutex);
    if (!m_shared->usable())
        return;
    QSettings settings(m_shared->path, QSettings::IniFormat);
    settings.remove(key);
    settings.sync();
}

std::optional<FileError> UserDefaults::refusal() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->refusal;
}

} // namespace zorvik
