#include "Onboarding/OnboardingTimelineEntry.h"

#include "L10n.h"

namespace zorvik {

QList<OnboardingTimelineEntry> OnboardingTimelineEntry::samples()
{
    const std::pair<QString, QString> editor { QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor") };
    const std::pair<QString, QString> builder { QStringLiteral("org.gnome.Builder"), QStringLiteral("Builder") };
    const std::pair<QString, QString> firefox { QStringLiteral("firefox"), QStringLiteral("Firefox") };
    return {
        { QStringLiteral("15:00"), QStringLiteral("15:30"), L10n::tr("Read it with fresh eyes"),
          L10n::tr("You read the daily review with fresh eyes and saved notes for the next pass. The focus was making the recap useful and tomorrow’s priorities easy to find."),
          { editor, builder } },
        { QStringLiteral("10:30"), QStringLiteral("11:00"), L10n::tr("Built the first Zorvik panel"),
          L10n::tr("You built the first Zorvik panel in Builder, then compared it with the product notes. The daily overview gained its first working layout and a clearer story."),
          { builder, editor } },
        { QStringLiteral("09:30"), QStringLiteral("10:00"), L10n::tr("Explored the look and feel"),
          L10n::tr("You explored native desktop interfaces in Firefox and collected ideas in Text Editor. The references helped settle the spacing, warm accents, and quieter visual rhythm."),
          { firefox, editor } },
    };
}

} // namespace zorvik
