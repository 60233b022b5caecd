#pragma once

#include "Recording/ShortcutRecording.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

class QKeyEvent;
class QMouseEvent;

namespace zorvik {

/// Records a new appshot shortcut from the keys pressed in the panel's window.
/// While recording it watches that window's key presses, modifier keys and
/// clicks, feeds them to a fresh ShortcutRecording and reports each outcome;
/// it decides nothing itself and only its owner stops it. Key presses are
/// consumed while recording; modifier changes and clicks pass on. A click
/// elsewhere than the shortcut button, the window losing focus or the
/// application going to the background report a cancellation.
class AppshotShortcutRecorder final : public QObject {
    Q_OBJECT
public:
    /// The object name of the settings page's shortcut button.
    static inline const QString controlIdentifier = QStringLiteral("appshot-shortcut");

    explicit AppshotShortcutRecorder(QObject* parent = nullptr);
    ~AppshotShortcutRecorder() override;

    std::function<void(const ShortcutRecording::Outcome&)> onOutcome;

    bool isRecording() const { return m_isRecording; }
    QWidget* window() const { return m_window; }

    /// Begins a recording in `window` (a top-level); nothing while one runs.
    void start(QWidget* window);
    /// Ends a recording; harmless when none runs.
    void stop();

    /// What one event delivered to `target` means; true consumes it.
    bool handle(QObject* target, QEvent* event);

    /// The modifier flags word bits of one modifier key (left or right), from
    /// its X11 key symbol or, failing that, its X11 key code; 0 for other keys.
    static std::uint64_t modifierKeyBits(quint32 keySymbol, quint32 keyCode);
    /// The device-independent modifier flags of a Qt modifier set.
    static std::uint64_t modifierFlags(Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isOnRecorder(QWidget* target, const QMouseEvent& event) const;
    void report(const ShortcutRecording::Outcome& outcome);
    void modifierKey(const QKeyEvent& event, bool pressed);
    std::uint64_t currentFlags() const;

    bool m_isRecording = false;
    ShortcutRecording m_recording;
    QPointer<QWidget> m_window;
    QMetaObject::Connection m_stateConnection;
    /// The modifier keys held, by X11 key code (or key symbol when there is none).
    QHash<quint32, std::uint64_t> m_downModifiers;
    std::uint64_t m_flags = 0;
    /// The last mouse press looked at: a press travels up the parents and must count once.
    const QEvent* m_lastPress = nullptr;
    ulong m_lastPressTime = 0;
};

} // namespace zorvik
