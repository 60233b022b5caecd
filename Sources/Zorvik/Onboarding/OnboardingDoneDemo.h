#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace zorvik {

class OnboardingDemoAnimation;

/// The closing summary: a panel strip and one row per setting with its state.
class OnboardingDoneDemo final : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString title;
        QString value;
        /// In its good state.
        bool isOn = false;
        friend bool operator==(const Item&, const Item&) = default;
    };

    explicit OnboardingDoneDemo(QWidget* parent = nullptr);

    using QWidget::show;
    void show(const QList<Item>& items);
    const QList<Item>& items() const { return m_items; }
    /// The rows (never the separators) fade and slide in one after another.
    void playEntrance();
    OnboardingDemoAnimation& animation() const { return *m_animation; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Item> m_items;
    OnboardingDemoAnimation* m_animation = nullptr;
};

} // namespace zorvik
