#pragma once

#include <QColor>
#include <QWidget>

namespace zorvik {

class ElidedLabel;
class SymbolView;

/// The one-line heading of a home widget: a small coloured symbol (11 px),
/// the bold title (12 px semibold, eliding), at least 4 px of space and, when
/// `trailing` is not empty, a muted 12 px text at the right end.
class HomeWidgetHeading : public QWidget {
    Q_OBJECT
public:
    HomeWidgetHeading(const QString& title, const QString& symbol, const QColor& color, const QString& trailing = {},
                      QWidget* parent = nullptr);

    ElidedLabel* titleLabel() const { return m_title; }
    /// Null when the trailing text is empty.
    ElidedLabel* trailingLabel() const { return m_trailing; }
    SymbolView* symbolView() const { return m_symbol; }

    static constexpr int spacing = 6;
    static constexpr int minimumGap = 4;

private:
    SymbolView* m_symbol;
    ElidedLabel* m_title;
    ElidedLabel* m_trailing = nullptr;
};

} // namespace zorvik
