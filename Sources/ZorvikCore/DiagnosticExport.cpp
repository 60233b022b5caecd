#include "DiagnosticExport.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zorvik {

QJsonObject DiagnosticExport::toJson() const
{
    QJsonArray list;
    for (const DiagnosticRecord& record : records)
        list.append(record.toJson());
    QJsonObject object;
    object.insert(QStringLiteral("formatVersion"), formatVersion);
    object.insert(QStringLiteral("generatedAt"), DiagnosticRecord::timestampText(generatedAt));
    object.insert(QStringLiteral("summary"), summary.toJson());
    object.insert(QStringLiteral("records"), list);
    return object;
}

QByteArray DiagnosticExport::encoded() const
{
    QByteArray bytes = QJsonDocument(toJson()).toJson(QJsonDocument::Indented);
    while (bytes.endsWith('\n'))
        bytes.chop(1);
    return bytes;
}

} // namespace zorvik
