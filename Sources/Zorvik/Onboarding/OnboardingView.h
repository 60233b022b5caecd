#pragma once

#include "Onboarding/OnboardingIntroView.h"
#include "Onboarding/OnboardingPage.h"

#include "StillLayer.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace zorvik {

class OnboardingProgressSegments;
class PaperSpiritView;

/// The whole content of the first-run window (560 x 600): a rounded stage with
/// the mascot or the step's demo, the step dots, a centred title and body, and
/// one or two capsule buttons. Return and Enter press the primary action,
/// Escape the cancel action.
class OnboardingView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 560;
    static constexpr int height = 600;

    explicit OnboardingView(QWidget* parent = nullptr);

    std::function<void()> onPrimary;
    std::function<void()> onSecondary;
    std::function<void()> onBack;
    std::function<void()> onCancel;

    /// Shows a page; `position` counts from 1.
    void render(const OnboardingPage& page, int position, int total);
    /// Plays the intro over the page; `finished` runs once when it ends (at
    /// once without motion). A second call while it plays does nothing.
    void playEntrance(std::function<void()> finished);
    /// The intro while it is on the page.
    OnboardingIntroView* intro() const { return m_intro.data(); }

    // Read by tests and the accessibility tree.
    QWidget* stage() const { return m_stage; }
    QWidget* demoSlot() const { return m_demoSlot; }
    QWidget* mascot() const;
    QWidget* backButton() const;
    OnboardingProgressSegments* progress() const { return m_progress; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* bodyLabel() const { return m_body; }
    QLabel* demoCaption() const { return m_caption; }
    QPushButton* primaryButton() const { return m_primary; }
    /// Null while the page has a single button.
    QPushButton* secondaryButton() const { return m_secondary; }
    /// The direction of the last page turn: +1 forward, -1 back, 0 none.
    int lastTurn() const { return m_lastTurn; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layoutPage();
    void showDemo(QWidget* demo);
    void rebuildActions(const OnboardingPage& page);
    void turn(bool forward);

    QWidget* m_stage = nullptr;
    QWidget* m_demoSlot = nullptr;
    QWidget* m_halo = nullptr;
    PaperSpiritView* m_mascot = nullptr;
    QLabel* m_caption = nullptr;
    QPushButton* m_back = nullptr;
    OnboardingProgressSegments* m_progress = nullptr;
    QWidget* m_header = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_body = nullptr;
    QWidget* m_footer = nullptr;
    QPushButton* m_primary = nullptr;
    QPushButton* m_secondary = nullptr;
    QPointer<QWidget> m_currentDemo;
    QPointer<OnboardingIntroView> m_intro;
    std::optional<int> m_renderedPosition;
    int m_lastTurn = 0;
    /// The page's translucent background, which the mascot's and the demos'
    /// frames repaint in part.
    StillLayer m_background;
};

} // namespace zorvik
