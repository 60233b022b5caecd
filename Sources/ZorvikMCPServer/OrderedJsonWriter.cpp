#include "OrderedJsonWriter.h"

#include "Json.h"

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
    Json::appendQuoted(m_out, name);
    m_out += ':';
    m_afterKey = true;
    return *this;
}

OrderedJsonWriter& OrderedJsonWriter::value(const QString& text)
{
    separate();
    Json::appendQuoted(m_out, text);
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

} // namespace zorvik
