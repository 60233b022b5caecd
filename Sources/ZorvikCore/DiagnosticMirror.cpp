#include "DiagnosticMirror.h"

#include <syslog.h>

namespace zorvik {

namespace {
class SyslogMirror final : public DiagnosticMirror {
public:
    SyslogMirror(const QString& subsystem, const QString& category)
        : m_prefix(subsystem.toUtf8() + '[' + category.toUtf8() + "] ")
    {
    }

    void write(Level level, const QByteArray& message) override
    {
        const QByteArray line = m_prefix + message;
        // The message is always an argument, never the format.
        syslog((level == Level::error ? LOG_ERR : LOG_INFO) | LOG_USER, "%s", line.constData());
    }

private:
    QByteArray m_prefix;
};
} // namespace

std::shared_ptr<DiagnosticMirror> DiagnosticMirror::systemLog(const QString& subsystem, const QString& category)
{
    return std::make_shared<SyslogMirror>(subsystem, category);
}

} // namespace zorvik
