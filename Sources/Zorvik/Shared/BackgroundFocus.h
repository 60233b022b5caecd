#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace zorvik {

/// Keeps the keyboard focus where it is when a click lands on a part of a
/// window that is not a control: its background, a scroll area's empty
/// space, a card's surface. Qt gives the focus to the nearest widget under
/// the pointer that takes it by click, which behind a text field is the
/// scroll area or the panel holding it: the keys typed next, and the edit
/// items of the main menu, would go there. Controls (buttons, fields,
/// selectable text, lists, pickers) still take the focus by click.
class BackgroundFocus final : public QObject {
    Q_OBJECT
public:
    /// Watches every window of the application, for the life of `parent`
    /// (the application when none is given).
    static BackgroundFocus* install(QObject* parent = nullptr);
    ~BackgroundFocus() override;

    /// Whether a click on `widget` (one that takes the focus by click) would
    /// move the focus to a background rather than to a control.
    static bool isBackground(const QWidget& widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit BackgroundFocus(QObject* parent);
    /// Lets the widgets that lost their click focus for one press take it again.
    void restore();

    /// The widgets whose click focus is set aside while one press is delivered, with their own policy.
    QList<std::pair<QPointer<QWidget>, Qt::FocusPolicy>> m_setAside;
};

} // namespace zorvik
