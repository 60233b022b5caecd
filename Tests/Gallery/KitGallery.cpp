// The UI kit's own states: the mascot, the tray icons, the symbol set.
#include "GalleryRegistry.h"

#include "PaperSpiritView.h"
#include "SymbolIcons.h"
#include "Theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>

namespace {

using namespace zorvik;

// A dark panel background that the states sit on.
class Backdrop : public QWidget {
public:
    explicit Backdrop(QColor colour = QColor::fromRgbF(0.105f, 0.103f, 0.095f)) : m_colour(colour)
    {
        Theme::applyDarkAppearance(*this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_colour);
    }

private:
    QColor m_colour;
};

std::unique_ptr<QWidget> mascot(int side, bool dark)
{
    auto backdrop = std::make_unique<Backdrop>(dark ? QColor::fromRgbF(0.105f, 0.103f, 0.095f) : QColor(236, 236, 236));
    if (!dark)
        backdrop->setProperty("zorvikForcedDark", false);
    auto* layout = new QGridLayout(backdrop.get());
    layout->setContentsMargins(8, 8, 8, 8);
    auto* view = new PaperSpiritView(true);
    view->setFixedSize(side, side);
    layout->addWidget(view, 0, 0, Qt::AlignCenter);
    return backdrop;
}

// The three tray icons at `side` pixels, on a dark and on a mid-grey bar.
class TrayIcons : public QWidget {
public:
    explicit TrayIcons(int side) : m_side(side) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const int cell = m_side + 16;
        const QColor bars[] = { QColor(24, 24, 24), QColor(96, 96, 100) };
        for (int row = 0; row < 2; ++row) {
            painter.fillRect(QRect(0, row * cell, width(), cell), bars[row]);
            int column = 0;
            for (auto indicator : { RecordingIndicator::recording, RecordingIndicator::paused, RecordingIndicator::unavailable }) {
                painter.drawImage(QPoint(8 + column * cell, row * cell + 8), PaperSpiritView::trayImage(indicator, m_side));
                ++column;
            }
        }
    }

private:
    int m_side;
};

// Every symbol of the set with its name, at 13 and 24 px.
class SymbolSheet : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgbF(0.105f, 0.103f, 0.095f));
        const QStringList names = SymbolIcons::names();
        const int columns = 4, cellW = width() / columns, cellH = 34;
        painter.setFont(Theme::font(10));
        for (int i = 0; i < names.size(); ++i) {
            const int x = (i % columns) * cellW, y = (i / columns) * cellH;
            SymbolIcons::paint(painter, QRectF(x + 4, y + 5, 24, 24), names.at(i), Theme::text());
            SymbolIcons::paint(painter, QRectF(x + 32, y + 10, 13, 13), names.at(i), Theme::amber());
            painter.setPen(Theme::secondary());
            painter.drawText(QRectF(x + 50, y, cellW - 52, cellH), Qt::AlignVCenter | Qt::TextWrapAnywhere, names.at(i));
        }
    }
};

} // namespace

ZORVIK_GALLERY_STATE("kit-mascot-28", QSize(44, 44), [] { return mascot(28, true); });
ZORVIK_GALLERY_STATE("kit-mascot-200", QSize(216, 216), [] { return mascot(200, true); });
ZORVIK_GALLERY_STATE("kit-mascot-200-light", QSize(216, 216), [] { return mascot(200, false); });
ZORVIK_GALLERY_STATE("kit-tray-22", QSize(3 * 38, 2 * 38), [] { return std::make_unique<TrayIcons>(22); });
ZORVIK_GALLERY_STATE("kit-tray-44", QSize(3 * 60, 2 * 60), [] { return std::make_unique<TrayIcons>(44); });
ZORVIK_GALLERY_STATE("kit-symbols", QSize(640, 34 * 21), [] { return std::make_unique<SymbolSheet>(); });
