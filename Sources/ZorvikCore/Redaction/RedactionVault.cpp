#include "Redaction/RedactionVault.h"

#include "Redaction/RedactionMarks.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace zorvik {

namespace {

QByteArray randomKey()
{
    QByteArray key(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(key.data()),
                                         reinterpret_cast<quint32*>(key.data() + key.size()));
    return key;
}

} // namespace

RedactionVault::RedactionVault()
    : m_key(randomKey())
{
}

RedactionVault& RedactionVault::shared()
{
    static RedactionVault vault;
    return vault;
}

QString RedactionVault::placeholder(const QString& value, RedactionKind kind)
{
    const QString label = RedactionKinds::rawValue(kind);
    const QByteArray message = (label + QChar(u'\0') + value).toUtf8();
    // One code object per thread, keyed once: setting the key up again for
    // every placeholder costs more than the code itself.
    thread_local QMessageAuthenticationCode mac(QCryptographicHash::Sha256, m_key);
    mac.reset();
    mac.addData(message);
    const QByteArray code = mac.result();
    quint64 number = 0;
    for (int i = 0; i < 5; ++i)
        number = (number << 8) | quint8(code.at(i));
    const QString& alphabet = RedactionMarks::placeholderAlphabet();
    QString suffix;
    suffix.reserve(8);
    for (int shift = 35; shift >= 0; shift -= 5)
        suffix.append(alphabet.at(int((number >> shift) & 31)));
    const QString result = RedactionMarks::placeholder(kind, suffix);

    const std::lock_guard guard(m_lock);
    if (!m_entries.contains(result)) {
        if (m_entries.size() >= capacity)
            m_entries.clear();
        m_entries.insert(result, Entry { kind, value });
    }
    return result;
}

std::optional<RedactionVault::Entry> RedactionVault::entry(const QString& placeholder) const
{
    const std::lock_guard guard(m_lock);
    const auto found = m_entries.constFind(placeholder);
    if (found == m_entries.constEnd())
        return std::nullopt;
    return *found;
}

qsizetype RedactionVault::size() const
{
    const std::lock_guard guard(m_lock);
    return m_entries.size();
}

} // namespace zorvik
