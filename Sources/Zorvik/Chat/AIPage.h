#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace zorvik {

/// The AI settings page.
class AIPage {
public:
    virtual ~AIPage() = default;
    virtual QWidget* view() = 0;
    /// The text of the page's back button.
    virtual void setBackTitle(const QString&) {}
    /// Before the page is shown: no source selected, no confirmation open,
    /// rebuilt and scrolled to the top.
    virtual void prepareToShow() {}
    /// Shows the recorded event behind a chat citation.
    virtual void showSource(const QString& /*id*/) {}

    /// Set by the panel: the back button.
    std::function<void()> onBack;
};

} // namespace zorvik
