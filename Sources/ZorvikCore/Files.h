#pragma once

#include "FileError.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace zorvik {

/// File conventions of the whole system: folders 0700, files 0600 set before
/// any byte is written, writes through a temporary file in the same folder
/// that is flushed and renamed over the target.
namespace Files {

/// Creates `path` and any missing parents with mode 0700. An existing folder
/// is left as it is unless `tighten` is set, which sets it to 0700.
/// Throws FileError.
void ensureDirectory(const QString& path, bool tighten = false);

/// Writes `data` to `path` atomically: a temporary file created with mode 0600
/// (O_EXCL, whatever the umask), written, fsync'd, renamed over the target, and
/// the folder fsync'd. The folder is created (0700) when missing. On any
/// failure the temporary file is removed and FileError is thrown.
void writeAtomically(const QString& path, const QByteArray& data);

/// No limit for readIfExists.
inline constexpr qint64 unlimited = -1;

/// Reads a whole regular file; absent when it does not exist. The file is
/// opened without blocking and must be a regular file (a FIFO, device, socket
/// or folder in its place is refused before any read, so nothing can make the
/// caller wait for a writer). With a `limit` (bytes), a larger file is refused
/// before it is read and reading never keeps more than `limit` bytes.
/// Throws FileError on every other failure: EISDIR for a folder, EINVAL for
/// another non-regular file, EFBIG for a file over the limit.
std::optional<QByteArray> readIfExists(const QString& path, qint64 limit = unlimited);

/// Throws FileError (EISDIR or EINVAL, as readIfExists) when something other
/// than a regular file exists at `path`; a missing path or a regular file
/// passes. Never opens the path, so it cannot block.
void requireRegularFileIfExists(const QString& path);

/// Removes a file; a missing file is not an error. Throws FileError otherwise.
void removeIfExists(const QString& path);

/// True for a single path component that cannot leave its folder: not empty,
/// not "." or "..", no "/" and no NUL.
bool isSafeFileName(const QString& name);

/// `folder` + "/" + `name`, after checking that `name` is a safe file name;
/// throws FileError("invalid file name", EINVAL) otherwise.
QString childPath(const QString& folder, const QString& name);

} // namespace Files
} // namespace zorvik
