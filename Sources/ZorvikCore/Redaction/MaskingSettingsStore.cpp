#include "Redaction/MaskingSettingsStore.h"

#include "FileError.h"
#include "Files.h"
#include "JsonDecodeError.h"

#include <QFileInfo>

namespace zorvik {

MaskingSettingsStore MaskingSettingsStore::inDirectory(const QString& directory)
{
    return MaskingSettingsStore(directory + QStringLiteral("/Privacy/masking.json"));
}

RedactionOptions MaskingSettingsStore::load() const
{
    std::optional<QByteArray> bytes;
    try {
        bytes = Files::readIfExists(url, maximumFileSize);
    } catch (const FileError&) {
        return RedactionOptions(true);
    }
    if (!bytes)
        return RedactionOptions::secrets;
    try {
        return RedactionOptions::decode(*bytes);
    } catch (const JsonDecodeError&) {
        return RedactionOptions(true);
    }
}

void MaskingSettingsStore::save(const RedactionOptions& options) const
{
    Files::ensureDirectory(QFileInfo(url).path());
    // The atomic writer creates the file with mode 0600 before any byte.
    Files::writeAtomically(url, options.encoded());
}

} // namespace zorvik
