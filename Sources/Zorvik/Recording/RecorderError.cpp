#include "RecorderError.h"

#include "L10n.h"

namespace zorvik {

namespace {
const char* const kPermissionsRequired = QT_TRANSLATE_NOOP("zorvik::L10n", "Turn on accessibility in the desktop settings before starting.");
}

RecorderError::RecorderError(Case errorCase) : std::runtime_error(kPermissionsRequired), m_case(errorCase) {}

QString RecorderError::message() const
{
    switch (m_case) {
    case Case::permissionsRequired:
        return L10n::tr(QString::fromUtf8(kPermissionsRequired));
    }
    return {};
}

} // namespace zorvik
