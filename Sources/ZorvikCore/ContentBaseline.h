#pragma once

#include "ContentChange.h"

#include <QByteArray>
#include <QSet>
#include <QString>

namespace zorvik {

/// The fingerprint of one captured text: a SHA-256 digest of its change key,
/// plus its distinct trimmed lines and their letters, against which a later
/// text of the same window is classified.
class ContentBaseline {
public:
    explicit ContentBaseline(const QString& text);

    /// 32 bytes: SHA-256 of the UTF-8 change key.
    const QByteArray& digest() const { return m_digest; }

    /// Called on the older baseline with the newer one.
    ContentChange compare(const ContentBaseline& newer) const;
    ContentChange compare(const QString& newerText) const;

private:
    QByteArray m_digest;
    QSet<QString> m_lines;
    QSet<QString> m_words;
};

} // namespace zorvik
