#include "AIError.h"

#include "L10n.h"

namespace zorvik {

static std::string describe(AIError::Case errorCase)
{
    return QStringLiteral("AI error %1").arg(int(errorCase)).toStdString();
}

AIError::AIError(Case errorCase) : std::runtime_error(describe(errorCase)), m_case(errorCase) {}

QString AIError::englishMessage(Case errorCase)
{
    switch (errorCase) {
    case Case::cloudDisabled:
        return QStringLiteral(QT_TRANSLATE_NOOP(
            "zorvik::L10n", "Save your model and API key in AI settings before sending history."));
    case Case::backendUnavailable:
        return QStringLiteral(QT_TRANSLATE_NOOP(
            "zorvik::L10n", "On-device AI is reserved for a future update. Choose a cloud model for now."));
    case Case::invalidConfiguration:
        return QStringLiteral(QT_TRANSLATE_NOOP(
            "zorvik::L10n", "Enter a model ID and a valid HTTPS API base URL. HTTP is supported only on localhost."));
    case Case::missingAPIKey:
        return QStringLiteral(QT_TRANSLATE_NOOP("zorvik::L10n", "Add an API key in AI settings."));
    case Case::noHistory:
        return QStringLiteral(QT_TRANSLATE_NOOP(
            "zorvik::L10n", "No saved activity in this time range. Record activity or save a moment first."));
    case Case::historyChanged:
        return QStringLiteral(QT_TRANSLATE_NOOP(
            "zorvik::L10n", "History changed during this request. Generate again using the remaining records."));
    case Case::invalidResponse:
        return QStringLiteral(QT_TRANSLATE_NOOP(
            "zorvik::L10n", "The model returned an incomplete answer or invalid sources. Try again."));
    case Case::requestFailed:
        return QStringLiteral(QT_TRANSLATE_NOOP(
            "zorvik::L10n", "The AI request failed. Check the endpoint, model, API key, and network, then retry."));
    case Case::contextLimit:
        return QStringLiteral(QT_TRANSLATE_NOOP(
            "zorvik::L10n", "This request exceeds the history budget. Choose a smaller time range."));
    case Case::invalidAPIKey:
        return QStringLiteral(QT_TRANSLATE_NOOP(
            "zorvik::L10n",
            "The API key contains a character that cannot be sent, such as a space or an invisible character. "
            "Paste the key again."));
    }
    return QStringLiteral(QT_TRANSLATE_NOOP(
        "zorvik::L10n", "The AI request failed. Check the endpoint, model, API key, and network, then retry."));
}

QString AIError::errorDescription() const { return L10n::tr(englishMessage(m_case)); }

QList<AIError::Case> AIError::allCases()
{
    return { Case::cloudDisabled,    Case::backendUnavailable, Case::invalidConfiguration,
             Case::missingAPIKey,    Case::noHistory,          Case::historyChanged,
             Case::invalidResponse,  Case::requestFailed,      Case::contextLimit,
             Case::invalidAPIKey };
}

} // namespace zorvik
