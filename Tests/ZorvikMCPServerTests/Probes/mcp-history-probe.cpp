// Prepares and inspects a history under $HOME for tests that drive ZorvikMCP
// from outside (the SDK client test).
//   mcp-history-probe seed <count>           seeds the development storage root, access on
//   mcp-history-probe scan <start> <end>     prints every id of the range, newest first
//   mcp-history-probe access <on|off> [content]
//   mcp-history-probe delete <id>
//   mcp-history-probe remove-database
#include "AppEnvironment.h"
#include "Files.h"
#include "Json.h"
#include "MCPAccessStore.h"
#include "TestHistory.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace zorvik;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    const QString root = AppEnvironment::development().storageRoot();
    const auto print = [](const QJsonValue& value) {
        const QByteArray text = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                                : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fputc('\n', stdout);
    };
    try {
        if (arguments.size() == 2 && arguments[0] == QStringLiteral("seed")) {
            const QList<QString> ids = test::seedHistory(root, arguments[1].toInt());
            MCPAccessStore(root).save(true, false);
            print(QJsonObject { { QStringLiteral("start"), Json::iso8601(test::seededDay, false) },
                                { QStringLiteral("end"), Json::iso8601(test::seededDay + 86400, false) },
                                { QStringLiteral("count"), int(ids.size()) } });
            return 0;
        }
        if (arguments.size() == 3 && arguments[0] == QStringLiteral("scan")) {
            QJsonArray ids;
            for (const QString& id : test::scanHistory(root, *Json::parseIso8601(arguments[1]),
                                                       *Json::parseIso8601(arguments[2])))
                ids.append(id);
            print(ids);
            return 0;
        }
        if (arguments.size() >= 2 && arguments[0] == QStringLiteral("access")) {
            MCPAccessStore(root).save(arguments[1] == QStringLiteral("on"),
                                      arguments.size() > 2 && arguments[2] == QStringLiteral("content"));
            return 0;
        }
        if (arguments.size() == 2 && arguments[0] == QStringLiteral("delete")) {
            ActivityStore(QUrl::fromLocalFile(test::seededDatabase(root)), ActivityStore::AccessMode::readWrite)
                .deleteEvent(arguments[1]);
            return 0;
        }
        if (arguments == QStringList { QStringLiteral("remove-database") }) {
            for (const char* suffix : { "", "-wal", "-shm" })
                Files::removeIfExists(test::seededDatabase(root) + QString::fromLatin1(suffix));
            return 0;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "mcp-history-probe: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "mcp-history-probe: unknown command\n");
    return 2;
}
