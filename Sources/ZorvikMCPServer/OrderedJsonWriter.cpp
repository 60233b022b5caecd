#include "OrderedJsonWriter.h"

namespace zorvik {

void OrderedJsonWriter::separate()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_hasItems.empty()) {
        if (m_hasItems.back())
            m_out += ',';
        m_hasItems.back() = true;
    }
}

OrderedJsonWriter& OrderedJsonWriter::beginObject()
{
    separate();
    m_out += '{';
    m_hasItems.push_back(false);
    return *this;
}

OrderedJsonWriter& OrderedJsonWriter::endObject()
{
    m_out += '}';
    m_hasItems.pop_back();
    return *this;
}

OrderedJsonWriter& OrderedJsonWriter::beginArray()
{
    separate();
    m_out += '[';
    m_hasItems.push_back(false);
    return *this;
}

OrderedJsonWriter& OrderedJsonWriter::endArray()
{
    m_out += ']';
    m_hasItems.pop_back();
    return *this;
}

OrderedJsonWriter& OrderedJsonWriter::key(const QString& name)
{
    separate();
    appendString(m_out, name);
    m_out += ':';
    m_afterKey = true;
    return *this;
}

OrderedJsonWriter& OrderedJsonWriter::value(const QString& text)
{
    separate();
    appendString(m_out, text);
    return *this;
}

OrderedJsonWriter& OrderedJsonWriter::value(bool flag)
{
    separate();
    m_out += flag ? "true" : "false";
    return *this;
}

OrderedJsonWriter& OrderedJsonWriter::value(qint64 number)
{
    separate();
    m_out += QByteArray::number(number);
    return *this;
}

OrderedJsonWriter& OrderedJsonWriter::null()
{
    separate();
    m_out += "null";
    return *this;
}

OrderedJsonWriter& OrderedJsonWriter::raw(const QByteArray& json)
{
    separate();
    m_out += json;
    return *this;
}

void OrderedJsonWriter::appendString(QByteArray& out, const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out.reserve(out.size() + utf8.size() + 2);
    out += '"';
    for (const char c : utf8) {
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

} // namespace zorvik
