#include "QueryInputError.h"

#include "Prompts/PromptCatalog.h"

namespace zorvik {

QString QueryInputError::errorDescription() const { return PromptCatalog::Cloud::invalidActivityQuery; }

} // namespace zorvik
