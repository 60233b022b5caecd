#pragma once

#include <QString>

namespace zorvik {

/// Event identifiers: a random UUID in upper case, without braces.
namespace EventID {
QString make();
} // namespace EventID

} // namespace zorvik
