#include "SearchText.h"

#include "ActivityEvent.h"
#include "SearchQuery.h"

#include <QStringList>

namespace zorvik {

SearchText::SearchText(const ActivityEvent& event)
{
    QStringList parts { event.context.applicationName };
    if (event.context.windowTitle)
        parts.append(*event.context.windowTitle);
    if (event.note)
        parts.append(*event.note);
    if (event.context.source)
        parts.append(event.context.source->location());
    m_metadata = SearchQuery::fold(parts.join(QLatin1Char('\n')));
    if (event.content)
        m_captured = SearchQuery::fold(event.content->text);
}

} // namespace zorvik
