#pragma once

#include "FileError.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QSettings;

namespace zorvik {

/// A user-defaults suite: an INI file of QSettings, shared by the processes
/// that open the same suite. Safe to use from any thread. Only a regular
/// file (or none) at the path is ever opened.
class UserDefaults {
public:
    /// Opens the suite stored at `path` (created on first write, folder 0700, file 0600).
    explicit UserDefaults(const QString& path);

    QString path() const;

    std::optional<QString> string(const QString& key) const;
    std::optional<bool> boolean(const QString& key) const;
    std::optional<double> number(const QString& key) const;
    QVariant value(const QString& key) const;
    bool contains(const QString& key) const;

    void setString(const QString& key, const QString& value);
    void setBool(const QString& key, bool value);
    void setNumber(const QString& key, double value);
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    /// Why the suite's file was passed over, when something other than a
    /// regular file lies at its path (a named pipe would block every read for
    /// good). Reads then answer nothing and writes are not kept.
    std::optional<FileError> refusal() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace zorvik
