#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace zorvik {

/// Where the diagnostic log mirrors its records: the system log, syslog(3).
class DiagnosticMirror {
public:
    enum class Level { info, error };
    virtual ~DiagnosticMirror() = default;
    /// `message` is built by the log from stored values only.
    virtual void write(Level level, const QByteArray& message) = 0;

    /// syslog(3) with the subsystem (bundle identifier) and category in the tag of each line.
    static std::shared_ptr<DiagnosticMirror> systemLog(const QString& subsystem, const QString& category);
};

} // namespace zorvik
