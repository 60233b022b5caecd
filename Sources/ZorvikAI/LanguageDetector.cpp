#include "LanguageDetector.h"

#include "ScriptLanguageDetector.h"

namespace zorvik {

std::shared_ptr<const LanguageDetector> LanguageDetector::standardShared()
{
    static const std::shared_ptr<const LanguageDetector> detector = std::make_shared<ScriptLanguageDetector>();
    return detector;
}

const LanguageDetector& LanguageDetector::standard()
{
    return *standardShared();
}

} // namespace zorvik
