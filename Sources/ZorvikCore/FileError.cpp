#include "FileError.h"

namespace zorvik {

FileError::FileError(const QString& operation, int code, const QString& path)
    : std::runtime_error(QStringLiteral("%1 failed (%2)").arg(operation).arg(code).toStdString())
    , m_operation(operation)
    , m_code(code)
    , m_path(path)
{
}

} // namespace zorvik
