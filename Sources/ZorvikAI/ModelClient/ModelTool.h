#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <utility>

namespace zorvik {

/// A function the model may call. The client decodes a call's arguments first
/// and runs the tool only when they decode, so a tool never sees input it
/// cannot use. Input is not checked against `inputSchema` here: the schema
/// tells the model what to send, the decoder decides what is accepted.
struct ModelTool {
    /// Runs the decoded call and returns its result (sent to the model as JSON).
    using Invocation = std::function<QJsonValue()>;
    /// Decodes the arguments object into a ready call; throws when they do not decode.
    using Decoder = std::function<Invocation(const QJsonObject& arguments)>;

    QString name;
    QString description;
    /// The JSON schema of the arguments object, sent as the function's "parameters".
    QJsonObject inputSchema;
    Decoder decode;

    /// A tool from a typed decoder and a typed body: `decode` turns the
    /// arguments object into an `Input` (throwing when it cannot), `execute`
    /// runs on that input. Either may throw.
    template <typename Input, typename Decode, typename Execute>
    static ModelTool make(QString name, QString description, QJsonObject inputSchema, Decode decode,
                          Execute execute)
    {
        return { std::move(name), std::move(description), std::move(inputSchema),
                 [decode = std::move(decode), execute = std::move(execute)](const QJsonObject& arguments) {
                     Input input = decode(arguments);
                     return Invocation([execute, input = std::move(input)] { return execute(input); });
                 } };
    }
};

} // namespace zorvik
