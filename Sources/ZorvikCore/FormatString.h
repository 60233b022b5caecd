#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace zorvik {

/// printf-style formats as the translation tables use them: %@ (any value as
/// text), %d %i %ld %lld %u %lu %llu %zd (integers), %f %.Nf %g (numbers),
/// %s, %%, positional forms such as %1$@ and %2$d, and integer widths such as %02d
/// and %3d. A placeholder without
/// an argument renders as nothing; extra arguments are ignored.
namespace FormatString {
QString render(const QString& format, const QVariantList& arguments);
} // namespace FormatString

} // namespace zorvik
