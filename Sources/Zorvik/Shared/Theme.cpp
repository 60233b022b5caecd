#include "Theme.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <cmath>

namespace zorvik {

namespace {

// The palette's numbers are used as sRGB components. The toolkit does no colour
// management, so the "calibrated" and the sRGB tokens are both taken as sRGB.
QColor rgb(qreal r, qreal g, qreal b, qreal a = 1.0) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }
QColor white(qreal a) { return rgb(1, 1, 1, a); }

constexpr const char* forcedDarkProperty = "zorvikForcedDark";

} // namespace

QColor Theme::withAlpha(const QColor& color, qreal alpha)
{
    QColor result = color;
    result.setAlphaF(float(alpha));
    return result;
}

QColor Theme::opaque(const QColor& color)
{
    const QColor under = darkPalette().color(QPalette::Window);
    const qreal a = color.alphaF();
    auto mix = [a](qreal over, qreal base) { return over * a + base * (1 - a); };
    return QColor::fromRgbF(float(mix(color.redF(), under.redF())), float(mix(color.greenF(), under.greenF())),
                            float(mix(color.blueF(), under.blueF())), 1.0f);
}

QColor Theme::text() { return rgb(0.94, 0.93, 0.90); }
QColor Theme::secondary() { return rgb(0.68, 0.68, 0.65); }
QColor Theme::muted() { return rgb(0.58, 0.59, 0.56); }
QColor Theme::amber() { return rgb(0.91, 0.73, 0.45); }
QColor Theme::mint() { return rgb(0.43, 0.73, 0.62); }
QColor Theme::blue() { return rgb(0.53, 0.66, 0.85); }
QColor Theme::onAccent() { return rgb(0.14, 0.14, 0.14); }
QColor Theme::destructive() { return QColor::fromRgbF(1.0f, 0.271f, 0.227f); }
QColor Theme::card() { return Surface::card(); }
QColor Theme::border() { return Border::standard(); }

QColor Theme::Surface::background() { return rgb(0.105, 0.103, 0.095, 0.94); }
QColor Theme::Surface::subtle() { return white(0.025); }
QColor Theme::Surface::card() { return white(0.035); }
QColor Theme::Surface::input() { return white(0.045); }
QColor Theme::Surface::hover() { return white(0.055); }
QColor Theme::Surface::pressed() { return white(0.08); }
QColor Theme::Surface::selected() { return white(0.105); }
QColor Theme::Surface::skeleton() { return white(0.075); }
QColor Theme::Surface::inactiveActivity() { return white(0.1); }
QColor Theme::Surface::accent() { return withAlpha(amber(), 0.1); }
QColor Theme::Surface::searchMatch() { return withAlpha(amber(), 0.13); }

QColor Theme::Border::subtle() { return white(0.055); }
QColor Theme::Border::standard() { return white(0.075); }
QColor Theme::Border::selected() { return white(0.1); }
QColor Theme::Border::focus() { return withAlpha(amber(), 0.6); }
QColor Theme::Border::keyboardFocus() { return withAlpha(amber(), 0.8); }
QColor Theme::Border::timeline() { return withAlpha(secondary(), 0.18); }

QColor Theme::Featured::gradientStart() { return rgb(0.25, 0.23, 0.18); }
QColor Theme::Featured::gradientEnd() { return rgb(0.20, 0.19, 0.15); }
QColor Theme::Featured::border() { return withAlpha(amber(), 0.24); }

QColor Theme::Paper::ink() { return rgb(0.10, 0.16, 0.15); }
QColor Theme::Paper::secondaryInk() { return withAlpha(ink(), 0.7); }
QColor Theme::Paper::divider() { return withAlpha(ink(), 0.12); }
QColor Theme::Paper::marker() { return withAlpha(ink(), 0.95); }
QColor Theme::Paper::backing() { return rgb(0.77, 0.70, 0.49); }
QColor Theme::Paper::gradientStart() { return rgb(1.0, 0.95, 0.74); }
QColor Theme::Paper::gradientEnd() { return rgb(0.99, 0.89, 0.61); }
QColor Theme::Paper::foldStart() { return rgb(1.0, 0.98, 0.87); }
QColor Theme::Paper::foldEnd() { return rgb(0.94, 0.79, 0.45); }
QColor Theme::Paper::border() { return white(0.28); }
QColor Theme::Paper::foldShadow() { return rgb(0.47, 0.30, 0.09, 0.32); }

QColor Theme::Shadow::color() { return QColor(Qt::black); }

QColor Theme::disabled(const QColor& color) { return withAlpha(color, color.alphaF() * 0.35); }

void Theme::setColor(QPalette& palette, QPalette::ColorRole role, const QColor& color)
{
    palette.setColor(QPalette::Active, role, color);
    palette.setColor(QPalette::Inactive, role, color);
    palette.setColor(QPalette::Disabled, role, disabled(color));
}

QString Theme::textStyle(const QString& type, const QColor& color, const QString& rules)
{
    return QStringLiteral("%1 { color: %2; %3 } %1:disabled { color: %4; }")
        .arg(type, color.name(QColor::HexArgb), rules, disabled(color).name(QColor::HexArgb));
}

QFont Theme::font(qreal pixelSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setWeight(weight);
    return font;
}

QPalette Theme::darkPalette()
{
    const QColor window = rgb(0.105, 0.103, 0.095);
    const QColor base = rgb(0.14, 0.138, 0.13);
    QPalette palette;
    for (const auto group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text());
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, window.lighter(110));
        palette.setColor(group, QPalette::Text, text());
        palette.setColor(group, QPalette::Button, base);
        palette.setColor(group, QPalette::ButtonText, text());
        palette.setColor(group, QPalette::ToolTipBase, base);
        palette.setColor(group, QPalette::ToolTipText, text());
        palette.setColor(group, QPalette::PlaceholderText, muted());
        palette.setColor(group, QPalette::Highlight, withAlpha(amber(), 0.35));
        palette.setColor(group, QPalette::HighlightedText, text());
        palette.setColor(group, QPalette::Link, amber());
        palette.setColor(group, QPalette::BrightText, text());
        palette.setColor(group, QPalette::Light, window.lighter(160));
        palette.setColor(group, QPalette::Midlight, window.lighter(130));
        palette.setColor(group, QPalette::Mid, window.lighter(120));
        palette.setColor(group, QPalette::Dark, window.darker(150));
        palette.setColor(group, QPalette::Shadow, Qt::black);
    }
    // Disabled: the same surfaces and shades (a role left out would be the
    // toolkit's light default: a white Light draws a white copy under disabled
    // menu text), and every text dimmer than its enabled form.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        if (r != QPalette::NoRole)
            palette.setColor(QPalette::Disabled, r, palette.color(QPalette::Active, r));
    }
    for (const auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText,
                             QPalette::HighlightedText, QPalette::ToolTipText })
        palette.setColor(QPalette::Disabled, role, disabled(text()));
    palette.setColor(QPalette::Disabled, QPalette::PlaceholderText, disabled(muted()));
    palette.setColor(QPalette::Disabled, QPalette::Link, disabled(amber()));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, withAlpha(amber(), 0.15));
    return palette;
}

void Theme::applyDarkAppearance(QWidget& topLevel)
{
    topLevel.setProperty(forcedDarkProperty, true);
    topLevel.setPalette(darkPalette());
}

void Theme::applyDarkAppearance(QApplication& application)
{
    application.setProperty(forcedDarkProperty, true);
    QApplication::setPalette(darkPalette());
}

bool Theme::isDark(const QWidget& widget)
{
    for (const QWidget* w = &widget; w; w = w->parentWidget()) {
        const QVariant forced = w->property(forcedDarkProperty);
        if (forced.isValid())
            return forced.toBool();
    }
    if (qApp) {
        const QVariant forced = qApp->property(forcedDarkProperty);
        if (forced.isValid())
            return forced.toBool();
    }
    return widget.palette().color(QPalette::Window).lightnessF() < 0.5;
}

} // namespace zorvik
