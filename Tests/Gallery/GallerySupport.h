#pragma once

#include "Clock.h"
#include "DayCalendar.h"
#include "DiagnosticLog.h"
#include "Theme.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

namespace zorvik::gallery {

/// The diagnostic log the gallery's services write to, in a folder of its own.
inline DiagnosticLog& log()
{
    static QTemporaryDir folder;
    static DiagnosticLog log(folder.filePath(QStringLiteral("log")), DiagnosticLog::kDefaultMaxFileBytes,
                             DiagnosticLog::kDefaultMaxFiles, DiagnosticLog::kDefaultRetentionDays, nullptr,
                             Clock::system());
    return log;
}

/// A folder of its own for `name` (one for each gallery file, so their
/// databases and settings stay apart), removed when the gallery ends.
inline QDir folder(const QString& name)
{
    static QTemporaryDir root;
    QDir folder(root.filePath(name));
    folder.mkpath(QStringLiteral("."));
    return folder;
}

/// `hour`:`minute` on the day the gallery shows, 12 May 2026.
inline Instant at(int hour, int minute) { return DayCalendar().instant(2026, 5, 12, hour, minute); }

/// The dark panel surface the screens sit on.
class Panel : public QWidget {
public:
    Panel() = default;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::Surface::background());
    }
};

/// `content` on the dark panel, `margin` px in, at its top.
inline std::unique_ptr<QWidget> panel(QWidget* content, int margin = 16)
{
    auto result = std::make_unique<Panel>();
    auto* layout = new QVBoxLayout(result.get());
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(content);
    layout->addStretch(1);
    return result;
}

/// Runs the event loop until `done` holds, for at most five seconds.
inline void waitFor(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace zorvik::gallery
