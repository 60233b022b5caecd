#pragma once

namespace zorvik {

/// Catches the warnings and critical messages Qt reports on the current thread
/// while the object lives, instead of passing them on to the process's message
/// handler. Image plug-ins report damaged data this way while still returning
/// an image (the JPEG decoder fills what it could not read with grey), so a
/// decode is clean only when nothing was caught. Debug and info messages, and
/// messages of other threads, go on to the handler as before.
///
/// Each capture puts the catching handler back on top of Qt's handler chain
/// (keeping whatever handler was installed as the next one), so handlers
/// installed later are still chained. Captures nest: the innermost one
/// catches, and an outer capture sees nothing of what it caught.
class QtMessageCapture {
public:
    QtMessageCapture();
    ~QtMessageCapture();
    QtMessageCapture(const QtMessageCapture&) = delete;
    QtMessageCapture& operator=(const QtMessageCapture&) = delete;

    /// The number of warnings and critical messages caught so far.
    int caught() const { return m_caught; }

private:
    friend struct QtMessageCaptureHandler;

    QtMessageCapture* m_outer = nullptr;
    int m_caught = 0;
};

} // namespace zorvik
