#include "ApplicationLook.h"

#include "Theme.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolTip>

namespace zorvik {

namespace {

/// Fusion, which draws every control from the palette alone, with the dark
/// palette as its standard one and the kit's borders on menus and tooltips.
class ZorvikStyle : public QProxyStyle {
public:
    ZorvikStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    QPalette standardPalette() const override { return Theme::darkPalette(); }

    void polish(QPalette& palette) override { palette = Theme::darkPalette(); }
    using QProxyStyle::polish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_PanelTipLabel || element == PE_FrameMenu) {
            // An opaque surface with the kit's hairline border: these are top-level
            // windows of their own, with nothing of the panel behind them.
            painter->save();
            if (element == PE_PanelTipLabel)
                painter->fillRect(option->rect, Theme::darkPalette().color(QPalette::ToolTipBase));
            painter->setPen(Theme::opaque(Theme::Border::selected()));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTipLabel_Opacity)
            return 255;
        // Disabled text is dimmed by the palette alone, with no embossed copy
        // beneath it: on the dark surfaces any such copy reads as a glow.
        if (hint == SH_EtchDisabledText || hint == SH_DitherDisabledText)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

QStyle* ApplicationLook::makeStyle() { return new ZorvikStyle; }

QFont ApplicationLook::font(const QFont& desktop)
{
    // The desktop's family, with Simplified Chinese glyphs for Han text
    // whatever the system's locale; the kit's base size; outlines drawn
    // unhinted, as the offscreen snapshots draw them.
    // The family the desktop's font really resolves to: a generic name such as
    // "Sans Serif" first in a list would let the Chinese family draw Latin text.
    QFont font = desktop;
    const QString family = QFontInfo(desktop).family();
    font.setFamilies(family == QLatin1String(chineseFamily) ? QStringList { family }
                                                            : QStringList { family, QLatin1String(chineseFamily) });
    font.setPixelSize(basePixelSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void ApplicationLook::apply(QApplication& application)
{
    QApplication::setFont(font(QApplication::font()));
    QApplication::setStyle(makeStyle());
    Theme::applyDarkAppearance(application);
    QToolTip::setPalette(Theme::darkPalette());
}

} // namespace zorvik
