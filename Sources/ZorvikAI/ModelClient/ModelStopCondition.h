#pragma once

#include "ModelStep.h"

#include <QList>

#include <functional>

namespace zorvik {

/// Decides after each step that made tool calls whether the generation ends
/// there. A step without tool calls always ends it.
using ModelStopCondition = std::function<bool(const QList<ModelStep>& steps)>;

/// Ends the generation once `count` steps have finished.
inline ModelStopCondition stepCountIs(int count)
{
    return [count](const QList<ModelStep>& steps) { return steps.size() >= count; };
}

} // namespace zorvik
