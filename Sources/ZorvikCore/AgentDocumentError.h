#pragma once

#include <stdexcept>

namespace zorvik {

/// The failures of an agent document update that concern the document itself.
/// It carries no user message: the assistant's tools word each case themselves.
class AgentDocumentError : public std::runtime_error {
public:
    enum class Case {
        /// Over 12,000 UTF-8 bytes, a NUL character, or an expected revision outside 0 to 2^63 - 2.
        invalidContent,
        /// No document of that kind holds the expected revision; nothing changed.
        conflict,
    };

    static AgentDocumentError invalidContent() { return AgentDocumentError(Case::invalidContent); }
    static AgentDocumentError conflict() { return AgentDocumentError(Case::conflict); }

    Case errorCase() const { return m_case; }
    bool operator==(const AgentDocumentError& other) const { return m_case == other.m_case; }

private:
    explicit AgentDocumentError(Case errorCase)
        : std::runtime_error(errorCase == Case::conflict ? "agent document conflict" : "invalid agent document")
        , m_case(errorCase)
    {
    }

    Case m_case;
};

} // namespace zorvik
