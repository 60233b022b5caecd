#pragma once

#include "Redaction/RedactionKind.h"
#include "Redaction/TextRange.h"

namespace zorvik {

/// One detected piece of text: where it is, what it is, and the position of
/// the rule that found it in the rule list.
struct RedactionSpan {
    TextRange range;
    RedactionKind kind = RedactionKind::secret;
    int order = 0;

    friend bool operator==(const RedactionSpan&, const RedactionSpan&) = default;
};

} // namespace zorvik
