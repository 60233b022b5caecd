#include "StringTable.h"

#include <QFile>

namespace zorvik {

namespace {

class Reader {
public:
    explicit Reader(const QString& text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }

    void skipSpaceAndComments()
    {
        while (!atEnd()) {
            const QChar c = m_text.at(m_pos);
            if (c.isSpace()) {
                ++m_pos;
            } else if (c == QLatin1Char('/') && peek(1) == QLatin1Char('/')) {
                while (!atEnd() && m_text.at(m_pos) != QLatin1Char('\n'))
                    ++m_pos;
            } else if (c == QLatin1Char('/') && peek(1) == QLatin1Char('*')) {
                const qsizetype end = m_text.indexOf(QStringLiteral("*/"), m_pos + 2);
                m_pos = end < 0 ? m_text.size() : end + 2;
            } else {
                return;
            }
        }
    }

    bool expect(QChar c)
    {
        skipSpaceAndComments();
        if (atEnd() || m_text.at(m_pos) != c)
            return false;
        ++m_pos;
        return true;
    }

    std::optional<QString> quoted()
    {
        if (!expect(QLatin1Char('"')))
            return std::nullopt;
        QString result;
        while (!atEnd()) {
            const QChar c = m_text.at(m_pos++);
            if (c == QLatin1Char('"'))
                return result;
            if (c != QLatin1Char('\\')) {
                result.append(c);
                continue;
            }
            if (atEnd())
                return std::nullopt;
            const QChar e = m_text.at(m_pos++);
            switch (e.unicode()) {
            case 'n': result.append(QLatin1Char('\n')); break;
            case 't': result.append(QLatin1Char('\t')); break;
            case 'r': result.append(QLatin1Char('\r')); break;
            case 'u': {
                bool ok = false;
                const ushort code = m_text.mid(m_pos, 4).toUShort(&ok, 16);
                if (!ok)
                    return std::nullopt;
                result.append(QChar(code));
                m_pos += 4;
                break;
            }
            default: result.append(e); break;
            }
        }
        return std::nullopt;
    }

    // Skips to the next line after a malformed entry.
    void recover()
    {
        while (!atEnd() && m_text.at(m_pos) != QLatin1Char('\n'))
            ++m_pos;
    }

private:
    QChar peek(qsizetype ahead) const
    {
        return m_pos + ahead < m_text.size() ? m_text.at(m_pos + ahead) : QChar();
    }

    const QString& m_text;
    qsizetype m_pos = 0;
};

} // namespace

StringTable StringTable::parse(const QString& text)
{
    StringTable table;
    Reader reader(text);
    for (;;) {
        reader.skipSpaceAndComments();
        if (reader.atEnd())
            break;
        const std::optional<QString> key = reader.quoted();
        if (!key || !reader.expect(QLatin1Char('='))) {
            reader.recover();
            continue;
        }
        const std::optional<QString> value = reader.quoted();
        if (!value || !reader.expect(QLatin1Char(';'))) {
            reader.recover();
            continue;
        }
        table.m_entries.insert(*key, *value);
    }
    return table;
}

StringTable StringTable::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return StringTable();
    return parse(QString::fromUtf8(file.readAll()));
}

std::optional<QString> StringTable::lookup(const QString& key) const
{
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace zorvik
