#include "ContentSnapshot.h"

#include "Graphemes.h"
#include "Json.h"

#include <algorithm>

namespace zorvik {

ContentSnapshot::ContentSnapshot(const QString& givenText, qint64 givenVisitedNodes, bool givenTruncated,
                                 const ContentLimits& limits)
{
    const qint64 characters = std::max<qint64>(limits.characters, 0);
    const qint64 nodes = std::max<qint64>(limits.nodes, 0);
    // One walk finds both the cut and whether anything lay beyond it.
    const qsizetype cut = Graphemes::offsetAfter(givenText, qsizetype(characters));
    text = givenText.left(cut);
    truncated = givenTruncated || cut < givenText.size() || givenVisitedNodes > nodes;
    visitedNodes = std::clamp<qint64>(givenVisitedNodes, 0, nodes);
}

QJsonObject ContentSnapshot::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("text"), text);
    object.insert(QStringLiteral("visitedNodes"), visitedNodes);
    object.insert(QStringLiteral("truncated"), truncated);
    return object;
}

ContentSnapshot ContentSnapshot::fromJson(const QJsonObject& object)
{
    ContentSnapshot snapshot;
    snapshot.text = Json::requireString(object, QStringLiteral("text"));
    snapshot.visitedNodes = Json::requireInt(object, QStringLiteral("visitedNodes"));
    snapshot.truncated = Json::requireBool(object, QStringLiteral("truncated"));
    return snapshot;
}

} // namespace zorvik
