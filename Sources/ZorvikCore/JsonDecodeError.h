#pragma once

#include <QString>

#include <stdexcept>

namespace zorvik {

/// A JSON value that does not have the shape a record expects.
class JsonDecodeError : public std::runtime_error {
public:
    explicit JsonDecodeError(const QString& path)
        : std::runtime_error(path.toStdString()), m_path(path) {}
    /// The key (or dotted path) whose value was missing or of the wrong type.
    QString path() const { return m_path; }

private:
    QString m_path;
};

} // namespace zorvik
