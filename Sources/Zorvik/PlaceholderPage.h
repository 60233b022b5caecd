#pragma once

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zorvik {

class ContentActionButton;

/// A page of the panel whose screen is not part of this build: its title and
/// nothing else (and a way back, where the page has one).
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString& title, QWidget* parent = nullptr);

    /// Adds a button under the title that calls `handler`, or retitles it.
    void setAction(const QString& title, std::function<void()> handler);

private:
    QVBoxLayout* m_layout = nullptr;
    ContentActionButton* m_action = nullptr;
    std::function<void()> m_handler;
};

} // namespace zorvik
