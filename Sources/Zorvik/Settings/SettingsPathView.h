#pragma once

#include <QColor>
#include <QTextEdit>

namespace zorvik {

/// A file path shown whole: selectable, 12 px, wrapping at any character (a
/// path has no spaces to wrap at), as tall as its lines.
class SettingsPathView : public QTextEdit {
    Q_OBJECT
public:
    SettingsPathView(const QString& path, const QColor& color, QWidget* parent = nullptr);

    QString path() const { return toPlainText(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();
};

} // namespace zorvik
