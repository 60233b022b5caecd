#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace zorvik {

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
    void playEntrance() {}

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Item> m_items;
};

} // namespace zorvik
