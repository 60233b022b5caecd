#include "Platform/Linux/AtspiElement.h"

#include "Platform/Linux/AtspiThread.h"

#include <atspi/atspi.h>

#include <functional>

namespace zorvik {

namespace {

// Takes the text (freeing it); a GError makes the read fail.
AccessibilityRead<QString> takeText(gchar* text, GError* error)
{
    if (error) {
        g_error_free(error);
        g_free(text);
        return AccessibilityRead<QString>::failed();
    }
    if (!text)
        return AccessibilityRead<QString>::absent();
    QString value = QString::fromUtf8(text);
    g_free(text);
    return AccessibilityRead<QString>::of(value);
}

template <typename Interface>
struct InterfaceRef {
    Interface* pointer;
    ~InterfaceRef()
    {
        if (pointer)
            g_object_unref(pointer);
    }
};

} // namespace

AccessibilityElementRef AtspiElement::adopt(AtspiAccessible* accessible)
{
    return AccessibilityElementRef(new AtspiElement(accessible));
}

AccessibilityElementRef AtspiElement::retain(AtspiAccessible* accessible)
{
    g_object_ref(accessible);
    return adopt(accessible);
}

AtspiElement::~AtspiElement()
{
    AtspiThread::release(m_accessible);
}

AccessibilityRole AtspiElement::roleFrom(int atspiRole)
{
    switch (AtspiRole(atspiRole)) {
    case ATSPI_ROLE_INVALID:
    case ATSPI_ROLE_UNKNOWN: return AccessibilityRole::unknown;
    case ATSPI_ROLE_APPLICATION: return AccessibilityRole::application;
    case ATSPI_ROLE_FRAME: return AccessibilityRole::frame;
    case ATSPI_ROLE_WINDOW: return AccessibilityRole::window;
    case ATSPI_ROLE_DIALOG:
    case ATSPI_ROLE_FILE_CHOOSER:
    case ATSPI_ROLE_ALERT: return AccessibilityRole::dialog;
    case ATSPI_ROLE_PASSWORD_TEXT: return AccessibilityRole::passwordText;
    case ATSPI_ROLE_TEXT: return AccessibilityRole::text;
    case ATSPI_ROLE_ENTRY: return AccessibilityRole::entry;
    case ATSPI_ROLE_PARAGRAPH: return AccessibilityRole::paragraph;
    case ATSPI_ROLE_STATIC: return AccessibilityRole::staticText;
    case ATSPI_ROLE_LABEL: return AccessibilityRole::label;
    case ATSPI_ROLE_DOCUMENT_TEXT: return AccessibilityRole::documentText;
    case ATSPI_ROLE_DOCUMENT_WEB: return AccessibilityRole::documentWeb;
    case ATSPI_ROLE_DOCUMENT_FRAME: return AccessibilityRole::documentFrame;
    case ATSPI_ROLE_COMBO_BOX: return AccessibilityRole::comboBox;
    case ATSPI_ROLE_HEADING: return AccessibilityRole::heading;
    case ATSPI_ROLE_LINK: return AccessibilityRole::link;
    case ATSPI_ROLE_TABLE_CELL: return AccessibilityRole::tableCell;
    case ATSPI_ROLE_TABLE_ROW: return AccessibilityRole::tableRow;
    case ATSPI_ROLE_PUSH_BUTTON: return AccessibilityRole::pushButton;
    case ATSPI_ROLE_MENU_ITEM: return AccessibilityRole::menuItem;
    case ATSPI_ROLE_CHECK_BOX: return AccessibilityRole::checkBox;
    case ATSPI_ROLE_RADIO_BUTTON: return AccessibilityRole::radioButton;
    case ATSPI_ROLE_LIST: return AccessibilityRole::list;
    case ATSPI_ROLE_LIST_ITEM: return AccessibilityRole::listItem;
    case ATSPI_ROLE_PANEL: return AccessibilityRole::panel;
    default: return AccessibilityRole::other;
    }
}

AccessibilityRead<AccessibilityRole> AtspiElement::role()
{
    GError* error = nullptr;
    const AtspiRole value = atspi_accessible_get_role(m_accessible, &error);
    if (error) {
        g_error_free(error);
        return AccessibilityRead<AccessibilityRole>::failed();
    }
    return AccessibilityRead<AccessibilityRole>::of(roleFrom(value));
}

AccessibilityRead<QString> AtspiElement::name()
{
    // The desktop's "never cache names" mask only reaches applications whose
    // root was found through the desktop; elements met in events belong to
    // applications that otherwise cache names, and toolkits that do not
    // announce a change (Qt's window titles) would be read stale for good.
    m_accessible->cached_properties = AtspiCache(m_accessible->cached_properties & ~ATSPI_CACHE_NAME);
    GError* error = nullptr;
    gchar* value = atspi_accessible_get_name(m_accessible, &error);
    return takeText(value, error);
}

AccessibilityRead<QString> AtspiElement::description()
{
    m_accessible->cached_properties = AtspiCache(m_accessible->cached_properties & ~ATSPI_CACHE_DESCRIPTION);
    GError* error = nullptr;
    gchar* value = atspi_accessible_get_description(m_accessible, &error);
    return takeText(value, error);
}

AccessibilityRead<AccessibilityStates> AtspiElement::states()
{
    AtspiStateSet* set = atspi_accessible_get_state_set(m_accessible);
    if (!set)
        return AccessibilityRead<AccessibilityStates>::failed();
    // libatspi answers a call that failed (a client that does not answer in
    // time) with an empty set rather than an error; a live element always has
    // some state, so an empty set is no answer.
    GArray* all = atspi_state_set_get_states(set);
    const bool empty = !all || all->len == 0;
    if (all)
        g_array_free(all, TRUE);
    if (empty) {
        g_object_unref(set);
        return AccessibilityRead<AccessibilityStates>::failed();
    }
    AccessibilityStates states;
    states.active = atspi_state_set_contains(set, ATSPI_STATE_ACTIVE);
    states.focused = atspi_state_set_contains(set, ATSPI_STATE_FOCUSED);
    states.focusable = atspi_state_set_contains(set, ATSPI_STATE_FOCUSABLE);
    states.visible = atspi_state_set_contains(set, ATSPI_STATE_VISIBLE);
    states.showing = atspi_state_set_contains(set, ATSPI_STATE_SHOWING);
    states.editable = atspi_state_set_contains(set, ATSPI_STATE_EDITABLE);
    states.defunct = atspi_state_set_contains(set, ATSPI_STATE_DEFUNCT);
    g_object_unref(set);
    return AccessibilityRead<AccessibilityStates>::of(states);
}

AccessibilityRead<int> AtspiElement::childCount()
{
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(m_accessible, &error);
    if (error) {
        g_error_free(error);
        return AccessibilityRead<int>::failed();
    }
    // A call that failed without saying so answers -1.
    if (count < 0)
        return AccessibilityRead<int>::failed();
    return AccessibilityRead<int>::of(qMax(0, int(count)));
}

AccessibilityRead<AccessibilityElementRef> AtspiElement::child(int index)
{
    GError* error = nullptr;
    AtspiAccessible* value = atspi_accessible_get_child_at_index(m_accessible, index, &error);
    if (error) {
        g_error_free(error);
        if (value)
            g_object_unref(value);
        return AccessibilityRead<AccessibilityElementRef>::failed();
    }
    if (!value)
        return AccessibilityRead<AccessibilityElementRef>::absent();
    return AccessibilityRead<AccessibilityElementRef>::of(adopt(value));
}

AccessibilityRead<AccessibilityElementRef> AtspiElement::parent()
{
    GError* error = nullptr;
    AtspiAccessible* value = atspi_accessible_get_parent(m_accessible, &error);
    if (error) {
        g_error_free(error);
        if (value)
            g_object_unref(value);
        return AccessibilityRead<AccessibilityElementRef>::failed();
    }
    if (!value)
        return AccessibilityRead<AccessibilityElementRef>::absent();
    return AccessibilityRead<AccessibilityElementRef>::of(adopt(value));
}

AccessibilityRead<qint64> AtspiElement::processID()
{
    GError* error = nullptr;
    const guint pid = atspi_accessible_get_process_id(m_accessible, &error);
    if (error) {
        g_error_free(error);
        return AccessibilityRead<qint64>::failed();
    }
    if (pid == 0)
        return AccessibilityRead<qint64>::absent();
    return AccessibilityRead<qint64>::of(qint64(pid));
}

AccessibilityRead<QString> AtspiElement::documentAttribute(const QString& name)
{
    InterfaceRef<AtspiDocument> document { atspi_accessible_get_document_iface(m_accessible) };
    if (!document.pointer)
        return AccessibilityRead<QString>::absent();
    QByteArray key = name.toUtf8();
    GError* error = nullptr;
    gchar* value = atspi_document_get_document_attribute_value(document.pointer, key.data(), &error);
    AccessibilityRead<QString> read = takeText(value, error);
    if (read.hasValue() && read.value().isEmpty())
        return AccessibilityRead<QString>::absent();
    return read;
}

AccessibilityRead<int> AtspiElement::characterCount()
{
    InterfaceRef<AtspiText> text { atspi_accessible_get_text_iface(m_accessible) };
    if (!text.pointer)
        return AccessibilityRead<int>::absent();
    GError* error = nullptr;
    const gint count = atspi_text_get_character_count(text.pointer, &error);
    if (error) {
        g_error_free(error);
        return AccessibilityRead<int>::failed();
    }
    return AccessibilityRead<int>::of(qMax(0, int(count)));
}

AccessibilityRead<QString> AtspiElement::text(int start, int end)
{
    InterfaceRef<AtspiText> text { atspi_accessible_get_text_iface(m_accessible) };
    if (!text.pointer)
        return AccessibilityRead<QString>::absent();
    GError* error = nullptr;
    gchar* value = atspi_text_get_text(text.pointer, start, end, &error);
    return takeText(value, error);
}

AccessibilityRead<QRect> AtspiElement::extents()
{
    InterfaceRef<AtspiComponent> component { atspi_accessible_get_component_iface(m_accessible) };
    if (!component.pointer)
        return AccessibilityRead<QRect>::absent();
    GError* error = nullptr;
    AtspiRect* rect = atspi_component_get_extents(component.pointer, ATSPI_COORD_TYPE_SCREEN, &error);
    if (error) {
        g_error_free(error);
        g_free(rect);
        return AccessibilityRead<QRect>::failed();
    }
    if (!rect)
        return AccessibilityRead<QRect>::absent();
    const QRect value(rect->x, rect->y, rect->width, rect->height);
    g_free(rect);
    return AccessibilityRead<QRect>::of(value);
}

AccessibilityRead<int> AtspiElement::offsetAtPoint(const QPoint& point)
{
    InterfaceRef<AtspiText> text { atspi_accessible_get_text_iface(m_accessible) };
    if (!text.pointer)
        return AccessibilityRead<int>::absent();
    GError* error = nullptr;
    const gint offset = atspi_text_get_offset_at_point(text.pointer, point.x(), point.y(), ATSPI_COORD_TYPE_SCREEN, &error);
    if (error) {
        g_error_free(error);
        return AccessibilityRead<int>::failed();
    }
    // -1: no character there.
    if (offset < 0)
        return AccessibilityRead<int>::absent();
    return AccessibilityRead<int>::of(int(offset));
}

bool AtspiElement::isSame(const AccessibilityElement& other) const
{
    const auto* element = dynamic_cast<const AtspiElement*>(&other);
    return element && element->m_accessible == m_accessible;
}

std::size_t AtspiElement::identityHash() const
{
    return std::hash<const void*>()(m_accessible);
}

} // namespace zorvik
