#include "HistoryQueryPrompt.h"

#include "ActivityStoreError.h"
#include "Json.h"
#include "Prompts/PromptCatalog.h"

namespace zorvik {

QString HistoryQueryPrompt::jsonQuoted(const QString& path)
{
    return QString::fromUtf8(Json::quoted(path));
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
