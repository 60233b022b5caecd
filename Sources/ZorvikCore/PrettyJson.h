#pragma once

#include <QByteArray>
#include <QJsonValue>

namespace zorvik {

/// A pretty JSON writer for texts that people copy into configuration files:
/// every object member and array element on its own line, two spaces of
/// indentation per level, " : " between key and value, keys sorted, forward
/// slashes and non-ASCII characters written as they are, no trailing line
/// feed. Scalars (strings, numbers) are escaped by Qt's JSON writer.
namespace PrettyJson {

QByteArray write(const QJsonValue& value);

} // namespace PrettyJson
} // namespace zorvik
