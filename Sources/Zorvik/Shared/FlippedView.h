#pragma once

#include <QWidget>

namespace zorvik {

/// A plain container whose content starts at the top left; the document view
/// of scroll areas. Qt widgets already place their origin at the top left,
/// so this is a named QWidget kept for the screens that ask for one.
class FlippedView : public QWidget {
    Q_OBJECT
public:
    explicit FlippedView(QWidget* parent = nullptr) : QWidget(parent) {}
};

} // namespace zorvik
