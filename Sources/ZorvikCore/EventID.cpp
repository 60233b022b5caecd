#include "EventID.h"

#include <QUuid>

namespace zorvik::EventID {

QString make() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

} // namespace zorvik::EventID
