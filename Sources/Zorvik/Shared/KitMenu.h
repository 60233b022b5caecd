#pragma once

#include <QMenu>

class QAction;
class QStyleOptionMenuItem;

namespace zorvik {

/// A pop-up menu of the app's own: its items that delete something (marked
/// with setDestructive) draw their text in the destructive colour, so a
/// deletion stands apart from the items beside it.
class KitMenu : public QMenu {
    Q_OBJECT
public:
    explicit KitMenu(QWidget* parent = nullptr);

    /// Marks `action` as one that deletes.
    static void setDestructive(QAction& action);
    static bool isDestructive(const QAction& action);

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};

} // namespace zorvik
