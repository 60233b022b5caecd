// An MCP server whose tool "stuck" never returns and ignores its cancellation,
// with short end-of-input limits, for the test that the end of input never
// waits for the worker without bound. Every other tool answers at once.
//   mcp-stuck-server-probe
#include "MCPServer.h"

#include <QJsonArray>
#include <QJsonObject>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace zorvik;

int main()
{
    MCPServer server(MCPServer::Identity { QStringLiteral("probe"), QStringLiteral("1"), QString(), QString() });
    server.setEndOfInputLimits(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
    server.setToolsCallHandler([](const QString& name, const std::optional<QJsonObject>&, const CancellationToken&) {
        while (name == QStringLiteral("stuck"))
            std::this_thread::sleep_for(std::chrono::seconds(1));
        return QJsonObject { { QStringLiteral("content"), QJsonArray() } };
    });
    if (!server.serve(0, 1))
        std::_Exit(3);
    return 0;
}
