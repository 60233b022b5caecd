#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace zorvik {

/// Compact JSON text with members in the order they are written (the Qt
/// document sorts them). The caller writes a well-formed sequence: a key
/// before every member value, matching begin and end calls.
class OrderedJsonWriter {
public:
    OrderedJsonWriter& beginObject();
    OrderedJsonWriter& endObject();
    OrderedJsonWriter& beginArray();
    OrderedJsonWriter& endArray();
    OrderedJsonWriter& key(const QString& name);
    OrderedJsonWriter& value(const QString& text);
    OrderedJsonWriter& value(bool flag);
    OrderedJsonWriter& value(qint64 number);
    OrderedJsonWriter& value(int number) { return value(qint64(number)); }
    OrderedJsonWriter& null();
    /// A value that is JSON text already.
    OrderedJsonWriter& raw(const QByteArray& json);

    /// key + value, skipped when absent.
    template <typename T>
    OrderedJsonWriter& optional(const QString& name, const std::optional<T>& item)
    {
        if (item)
            key(name).value(*item);
        return *this;
    }

    const QByteArray& text() const { return m_out; }

private:
    void separate();

    QByteArray m_out;
    /// Per open container: whether something was written in it.
    std::vector<bool> m_hasItems;
    bool m_afterKey = false;
};

} // namespace zorvik
