#pragma once

#include <QWidget>

class QLineEdit;

namespace zorvik {

class ActionButton;
class SymbolView;

/// The rounded search field of the history search: a search symbol, the
/// field, a spinner while a search runs and a clear button. The host places
/// it; the search panel steers it.
class HistorySearchBarView : public QWidget {
    Q_OBJECT
public:
    explicit HistorySearchBarView(QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    ActionButton* clearButton() const { return m_clearButton; }
    QWidget* focusRing() const { return m_focusRing; }
    QWidget* spinner() const { return m_spinner; }
    SymbolView* searchIcon() const { return m_searchIcon; }

    /// Shows or hides the focus ring (faded unless motion is off).
    void setFocused(bool focused);
    /// Runs or stops the spinner; a stopped spinner is not shown.
    void setSearching(bool searching);
    bool isSearching() const;

    static constexpr int barHeight = 36;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* m_field;
    ActionButton* m_clearButton;
    QWidget* m_focusRing;
    QWidget* m_spinner;
    SymbolView* m_searchIcon;
};

} // namespace zorvik
