#pragma once

#include "Redaction/RedactionOptions.h"

#include <QString>

namespace zorvik {

/// Reads and writes the masking choice in `<folder>/Privacy/masking.json`.
/// A value: any thread may use it; the file is read afresh on every load.
struct MaskingSettingsStore {
    /// Larger files read as unreadable; a real one is a few dozen bytes.
    static constexpr qint64 maximumFileSize = 64 * 1024;

    /// A store over the file at `url`.
    explicit MaskingSettingsStore(QString url) : url(std::move(url)) {}
    /// The store of `directory` + "/Privacy/masking.json".
    static MaskingSettingsStore inDirectory(const QString& directory);

    QString url;

    /// Never fails: an absent file means secrets only; a file that cannot be
    /// read or decoded (anything but a regular file, or one over the size
    /// cap, included) means that personal data is masked too.
    RedactionOptions load() const;
    /// Creates the Privacy folder (0700) when missing and replaces the file
    /// atomically (0600). Throws FileError.
    void save(const RedactionOptions& options) const;

    friend bool operator==(const MaskingSettingsStore&, const MaskingSettingsStore&) = default;
};

} // namespace zorvik
