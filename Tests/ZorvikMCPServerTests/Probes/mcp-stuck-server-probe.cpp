// An MCP server for the tests of the end of input: its tool "stuck" never
// returns and ignores its cancellation, "waits" runs until it is cancelled,
// every other tool answers at once. Exits with 3 when the server reports a
// worker it had to abandon.
//   mcp-stuck-server-probe [<drain limit ms> <stop limit ms>]   (default 300 300)
#include "MCPServer.h"

#include <QJsonArray>
#include <QJsonObject>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace zorvik;

int main(int argc, char** argv)
{
    const int drain = argc == 3 ? std::atoi(argv[1]) : 300;
    const int stop = argc == 3 ? std::atoi(argv[2]) : 300;
    MCPServer server(MCPServer::Identity { QStringLiteral("probe"), QStringLiteral("1"), QString(), QString() });
    server.setEndOfInputLimits(std::chrono::milliseconds(drain), std::chrono::milliseconds(stop));
    server.setToolsCallHandler([](const QString& name, const std::optional<QJsonObject>&,
                                  const CancellationToken& cancellation) {
        while (name == QStringLiteral("stuck"))
            std::this_thread::sleep_for(std::chrono::seconds(1));
        while (name == QStringLiteral("waits") && !cancellation.isCancelled())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return QJsonObject { { QStringLiteral("content"), QJsonArray() } };
    });
    if (!server.serve(0, 1))
        std::_Exit(3);
    return 0;
}
