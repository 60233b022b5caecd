#include "CapturePolicy.h"

#include "Graphemes.h"
#include "Redaction/Redaction.h"

namespace zorvik {

namespace {

struct ApplicationLists {
    QSet<QString> browsers;
    QSet<QString> protectedApps;
};

// The one table of fixed identifiers: the bundle identifiers, and the desktop
// ids (or lower-cased window classes) the same programs have on Linux.
const ApplicationLists& applicationLists()
{
    static const ApplicationLists lists {
        {
            // Safari
            QStringLiteral("com.apple.Safari"), QStringLiteral("com.apple.SafariTechnologyPreview"),
            // Google Chrome
            QStringLiteral("com.google.Chrome"), QStringLiteral("com.google.Chrome.canary"),
            QStringLiteral("com.google.Chrome.beta"), QStringLiteral("com.google.Chrome.dev"),
            QStringLiteral("google-chrome"), QStringLiteral("google-chrome-beta"),
            QStringLiteral("google-chrome-unstable"),
            // Microsoft Edge
            QStringLiteral("com.microsoft.edgemac"), QStringLiteral("com.microsoft.edgemac.Beta"),
            QStringLiteral("com.microsoft.edgemac.Dev"), QStringLiteral("com.microsoft.edgemac.Canary"),
            QStringLiteral("microsoft-edge"), QStringLiteral("microsoft-edge-beta"),
            QStringLiteral("microsoft-edge-dev"), QStringLiteral("com.microsoft.Edge"),
            // Brave
            QStringLiteral("com.brave.Browser"), QStringLiteral("com.brave.Browser.beta"),
            QStringLiteral("com.brave.Browser.nightly"), QStringLiteral("brave-browser"),
            QStringLiteral("brave-browser-beta"), QStringLiteral("brave-browser-nightly"),
            // Firefox
            QStringLiteral("org.mozilla.firefox"), QStringLiteral("org.mozilla.firefoxdeveloperedition"),
            QStringLiteral("org.mozilla.nightly"), QStringLiteral("firefox"), QStringLiteral("firefox-esr"),
            QStringLiteral("firefox-developer-edition"), QStringLiteral("firefox-nightly"),
            // Arc and Dia
            QStringLiteral("company.thebrowser.Browser"), QStringLiteral("company.thebrowser.dia"),
            // Opera
            QStringLiteral("com.operasoftware.Opera"), QStringLiteral("opera"), QStringLiteral("com.opera.Opera"),
            // Vivaldi
            QStringLiteral("com.vivaldi.Vivaldi"), QStringLiteral("vivaldi-stable"), QStringLiteral("vivaldi"),
            // Chromium
            QStringLiteral("org.chromium.Chromium"), QStringLiteral("chromium"), QStringLiteral("chromium-browser"),
            // GNOME Web and Falkon
            QStringLiteral("org.gnome.Epiphany"), QStringLiteral("epiphany"), QStringLiteral("org.kde.falkon"),
            QStringLiteral("falkon"),
        },
        {
            // This app in both flavours: bundle identifiers and desktop-file ids.
            QStringLiteral("app.zorvik.mac"), QStringLiteral("app.zorvik.mac.dev"), QStringLiteral("zorvik"),
            QStringLiteral("zorvik-dev"),
            // System login, authentication and keychain programs.
            QStringLiteral("com.apple.loginwindow"), QStringLiteral("com.apple.SecurityAgent"),
            QStringLiteral("com.apple.keychainaccess"), QStringLiteral("com.apple.Passwords"),
            QStringLiteral("org.gnome.seahorse.Application"), QStringLiteral("seahorse"),
            QStringLiteral("gcr-prompter"), QStringLiteral("org.kde.kwalletmanager5"),
            QStringLiteral("kwalletmanager5"), QStringLiteral("org.kde.kwalletmanager"),
            QStringLiteral("polkit-gnome-authentication-agent-1"),
            QStringLiteral("org.kde.polkit-kde-authentication-agent-1"),
            // Password managers.
            QStringLiteral("com.1password.1password"), QStringLiteral("com.agilebits.onepassword7"),
            QStringLiteral("1password"), QStringLiteral("com.bitwarden.desktop"), QStringLiteral("bitwarden"),
            QStringLiteral("org.keepassxc.KeePassXC"), QStringLiteral("keepassxc"), QStringLiteral("keepass2"),
            QStringLiteral("org.gnome.World.Secrets"),
        },
    };
    return lists;
}

// A content snapshot rebuilt from the scrubbed text within `limits`; nothing
// when the text is blank or could not be searched for secrets.
std::optional<ContentSnapshot> rebuilt(const ContentSnapshot& content, const ContentLimits& limits,
                                       bool* withheld = nullptr)
{
    const std::optional<QString> text = Redaction::scrubbed(content.text);
    if (!text) {
        if (withheld)
            *withheld = true;
        return std::nullopt;
    }
    ContentSnapshot snapshot(*text, content.visitedNodes, content.truncated, limits);
    if (Graphemes::isBlank(snapshot.text))
        return std::nullopt;
    return snapshot;
}

} // namespace

CapturePolicy::CapturePolicy(QSet<QString> excludedApplicationIDs, bool includeBrowsers, bool captureWindowTitles,
                             bool captureAppContent, QSet<QString> contentExcludedApplicationIDs)
    : excludedApplicationIDs(std::move(excludedApplicationIDs))
    , includeBrowsers(includeBrowsers)
    , captureWindowTitles(captureWindowTitles)
    , captureAppContent(captureAppContent)
    , contentExcludedApplicationIDs(std::move(contentExcludedApplicationIDs))
{
}

const QSet<QString>& CapturePolicy::browserApplicationIDs()
{
    return applicationLists().browsers;
}

const QSet<QString>& CapturePolicy::protectedApplicationIDs()
{
    return applicationLists().protectedApps;
}

bool CapturePolicy::allows(const QString& applicationID) const
{
    if (applicationID.isEmpty() || protectedApplicationIDs().contains(applicationID)
        || excludedApplicationIDs.contains(applicationID))
        return false;
    return includeBrowsers || !browserApplicationIDs().contains(applicationID);
}

bool CapturePolicy::allowsAppshot(const QString& applicationID) const
{
    return !applicationID.isEmpty() && !protectedApplicationIDs().contains(applicationID)
        && !excludedApplicationIDs.contains(applicationID);
}

bool CapturePolicy::allowsContent(const QString& applicationID) const
{
    if (!captureAppContent || applicationID.isEmpty())
        return false;
    if (protectedApplicationIDs().contains(applicationID) || excludedApplicationIDs.contains(applicationID))
        return false;
    if (!includeBrowsers && browserApplicationIDs().contains(applicationID))
        return false;
    return !contentExcludedApplicationIDs.contains(applicationID);
}

std::optional<ActivityEvent> CapturePolicy::sanitized(const ActivityEvent& event) const
{
    const QString& applicationID = event.context.applicationID;
    const bool admitted = event.kind == ActivityKind::appshot ? allowsAppshot(applicationID) : allows(applicationID);
    if (!admitted)
        return std::nullopt;

    ActivityEvent result = event;
    switch (event.kind) {
    case ActivityKind::click:
    case ActivityKind::drag:
    case ActivityKind::inputBurst:
    case ActivityKind::shortcut:
    case ActivityKind::submit:
        return std::nullopt;
    case ActivityKind::contentChanged:
        if (!allowsContent(applicationID) || !event.content)
            return std::nullopt;
        result.content = rebuilt(*event.content, ContentLimits::automatic);
        if (!result.content)
            return std::nullopt;
        result.appshot.reset();
        break;
    case ActivityKind::appshot: {
        if (!event.appshot)
            return std::nullopt;
        Appshot appshot = *event.appshot;
        bool withheld = false;
        if (event.content) {
            result.content = rebuilt(*event.content, ContentLimits::appshot, &withheld);
        }
        const bool imageMissing = !appshot.hasImage();
        if (result.content) {
            appshot.textGap.reset();
        } else {
            if (imageMissing)
                return std::nullopt;
            if (!appshot.textGap)
                appshot.textGap = withheld ? Appshot::Gap::failed : Appshot::Gap::empty;
        }
        if (imageMissing) {
            appshot.imageWidth.reset();
            appshot.imageHeight.reset();
            if (!appshot.imageGap)
                appshot.imageGap = Appshot::Gap::failed;
        } else {
            appshot.imageGap.reset();
        }
        result.appshot = appshot;
        break;
    }
    case ActivityKind::appActivated:
    case ActivityKind::windowChanged:
    case ActivityKind::moment:
        result.content.reset();
        result.appshot.reset();
        break;
    }

    result.context.applicationName = Graphemes::prefix(event.context.applicationName, maximumApplicationNameLength);
    if (captureWindowTitles) {
        if (event.context.windowTitle) {
            const std::optional<QString> title = Redaction::scrubbed(*event.context.windowTitle);
            result.context.windowTitle = title ? std::optional(Graphemes::prefix(*title, maximumWindowTitleLength,
                                                                               maximumWindowTitleUnits))
                                               : std::nullopt;
        }
        if (event.context.source) {
            const QString location = event.context.source->location();
            const std::optional<QString> scrubbedLocation = Redaction::scrubbed(location);
            result.context.source = scrubbedLocation && *scrubbedLocation == location
                ? ActivitySource::fromReported(location)
                : std::nullopt;
        }
    } else {
        result.context.windowTitle.reset();
        result.context.source.reset();
    }

    result.endedAt.reset();
    result.targetRole.reset();
    result.shortcut.reset();
    result.count = 1;
    if (event.kind == ActivityKind::moment && event.note)
        result.note = Graphemes::prefix(*event.note, maximumNoteLength);
    else
        result.note.reset();
    return result;
}

} // namespace zorvik
