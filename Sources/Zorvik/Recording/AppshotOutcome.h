#pragma once

#include "ActivityEvent.h"
#include "Recording/AppshotRefusal.h"

#include <QImage>
#include <QRect>

#include <optional>
#include <variant>

namespace zorvik {

/// What became of one appshot request.
struct AppshotOutcome {
    struct Saved {
        /// The event as the history stored it.
        ActivityEvent event;
        std::optional<QImage> preview;
        /// The captured window's frame on the screen.
        std::optional<QRect> window;
    };
    struct Refused {
        AppshotRefusal refusal;
        std::optional<QString> applicationName;
    };
    std::variant<Saved, Refused> value;

    static AppshotOutcome saved(ActivityEvent event, std::optional<QImage> preview, std::optional<QRect> window)
    {
        return { Saved { std::move(event), std::move(preview), window } };
    }
    static AppshotOutcome refused(AppshotRefusal refusal, std::optional<QString> applicationName = std::nullopt)
    {
        return { Refused { refusal, std::move(applicationName) } };
    }
    const Saved* asSaved() const { return std::get_if<Saved>(&value); }
    const Refused* asRefused() const { return std::get_if<Refused>(&value); }
};

} // namespace zorvik
