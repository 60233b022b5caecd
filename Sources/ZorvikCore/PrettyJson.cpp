#include "PrettyJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zorvik {
namespace {

/// One scalar as Qt's compact writer writes it, taken from a one-element array.
QByteArray scalar(const QJsonValue& value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

void append(QByteArray& out, const QJsonValue& value, int depth)
{
    const QByteArray inner((depth + 1) * 2, ' ');
    const QByteArray outer(depth * 2, ' ');
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        if (object.isEmpty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        // QJsonObject iterates its keys in sorted order.
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!first)
                out += ",\n";
            first = false;
            out += inner;
            out += scalar(QJsonValue(it.key()));
            out += " : ";
            append(out, it.value(), depth + 1);
        }
        out += '\n';
        out += outer;
        out += '}';
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        if (array.isEmpty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i > 0)
                out += ",\n";
            out += inner;
            append(out, array.at(i), depth + 1);
        }
        out += '\n';
        out += outer;
        out += ']';
    } else {
        out += scalar(value);
    }
}

} // namespace

QByteArray PrettyJson::write(const QJsonValue& value)
{
    QByteArray out;
    append(out, value, 0);
    return out;
}

} // namespace zorvik
