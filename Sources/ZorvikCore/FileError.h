#pragma once

#include <QString>

#include <stdexcept>

namespace zorvik {

/// A failed file-system call: the step that failed and its errno.
class FileError : public std::runtime_error {
public:
    FileError(const QString& operation, int code, const QString& path = QString());
    QString operation() const { return m_operation; }
    int code() const { return m_code; }
    QString path() const { return m_path; }

private:
    QString m_operation;
    int m_code;
    QString m_path;
};

} // namespace zorvik
