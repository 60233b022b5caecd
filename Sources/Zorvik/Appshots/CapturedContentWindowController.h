#pragma once

#include "ActivityEvent.h"

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;

namespace zorvik {

class ActivityService;
class CapturedImageView;

/// A window of its own showing what was recorded for one event: the
/// application (or "Personal note"), the time, the window title, for an
/// appshot the window image or why there is none, the size of the captured
/// text or why there is none, and the text itself, selectable. It closes
/// itself when its event, or all history, is deleted through the given
/// recording controller. Closing hides it; the caller keeps it.
class CapturedContentWindowController final : public QWidget {
    Q_OBJECT
public:
    /// Builds the whole window; the image, if any, is decoded in the background.
    CapturedContentWindowController(const ActivityEvent& event, ActivityService& activity, QWidget* parent = nullptr);

    /// The largest side, in pixels, the window image is decoded to.
    static constexpr int maximumImagePixels = 2560;

    /// Shows the window centred on its screen and brings it to the front.
    void present();

private:
    void closeForDeletion();

    QPointer<QPlainTextEdit> m_text;
    QPointer<CapturedImageView> m_image;
};

} // namespace zorvik
