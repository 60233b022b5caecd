#pragma once

#include <QObject>

namespace zorvik {

/// Whether this app may read other applications' accessibility trees. Lives on
/// the main thread; the value is cached and kept current by change signals.
class AccessibilityTrust : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~AccessibilityTrust() override = default;

    virtual bool isTrusted() const = 0;
    /// One answer without an instance and without prompting (the command line's
    /// status line); bounded to about a second.
    static bool isProcessTrusted();
    /// Turns accessibility on for the session. Only ever called on the user's
    /// own action (a button), never on start-up.
    virtual void requestTrust() = 0;

Q_SIGNALS:
    void trustChanged(bool trusted);
};

} // namespace zorvik
