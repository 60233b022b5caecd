#include "HistoryQueryPrompt.h"

#include "ActivityStoreError.h"
#include "Prompts/PromptCatalog.h"

namespace zorvik {

QString HistoryQueryPrompt::jsonQuoted(const QString& path)
{
    QString quoted;
    quoted.reserve(path.size() + 2);
    quoted.append(u'"');
    for (const QChar character : path) {
        const char16_t unit = character.unicode();
        switch (unit) {
        case u'"':
            quoted.append(u"\\\"");
            break;
        case u'\\':
            quoted.append(u"\\\\");
            break;
        case u'\b':
            quoted.append(u"\\b");
            break;
        case u'\f':
            quoted.append(u"\\f");
            break;
        case u'\n':
            quoted.append(u"\\n");
            break;
        case u'\r':
            quoted.append(u"\\r");
            break;
        case u'\t':
            quoted.append(u"\\t");
            break;
        default:
            if (unit < 0x20)
                quoted.append(QStringLiteral("\\u%1").arg(int(unit), 4, 16, QLatin1Char('0')));
            else
                quoted.append(character);
        }
    }
    quoted.append(u'"');
    return quoted;
}

QString HistoryQueryPrompt::make(const QUrl& databaseURL, const QString& timeZoneID, AppLanguage language)
{
    if (!databaseURL.isValid() || !databaseURL.isLocalFile())
        throw ActivityStoreError::invalidLocation();
    // Dot segments are resolved lexically; symbolic links stay as they are.
    const QString path = databaseURL.adjusted(QUrl::NormalizePathSegments).toLocalFile();
    // A path that is not valid Unicode has no faithful UTF-8 form, so the agent could not reach the file.
    if (path.isEmpty() || !path.isValidUtf16())
        throw ActivityStoreError::invalidLocation();
    return PromptCatalog::externalHistoryQuery(jsonQuoted(path), timeZoneID, language);
}

} // namespace zorvik
