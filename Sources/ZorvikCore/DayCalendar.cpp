#include "DayCalendar.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>

namespace zorvik {

DayCalendar::DayCalendar(const QString& timeZoneID)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::TimeZone* zone = nullptr;
    if (timeZoneID.isEmpty()) {
        zone = icu::TimeZone::detectHostTimeZone();
    } else {
        const QByteArray id = timeZoneID.toUtf8();
        zone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData()));
    }
    m_calendar = std::make_unique<icu::GregorianCalendar>(zone, icu::Locale::getRoot(), status);
}

DayCalendar::~DayCalendar() = default;

DayCalendar::DayCalendar(const DayCalendar& other) : m_calendar(other.m_calendar->clone()) {}

DayCalendar& DayCalendar::operator=(const DayCalendar& other)
{
    if (this != &other)
        m_calendar.reset(other.m_calendar->clone());
    return *this;
}

QString DayCalendar::timeZoneID() const
{
    icu::UnicodeString id;
    m_calendar->getTimeZone().getID(id);
    return QString(reinterpret_cast<const QChar*>(id.getBuffer()), id.length());
}

Instant DayCalendar::startOfDay(Instant instant) const { return startOfDay(instant, 0); }

Instant DayCalendar::startOfNextDay(Instant instant) const { return startOfDay(instant, 1); }

Instant DayCalendar::startOfDay(Instant instant, int days) const
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(m_calendar->clone());
    calendar->setTime(std::floor(instant * 1000.0), status);
    const int year = calendar->get(UCAL_YEAR, status);
    const int month = calendar->get(UCAL_MONTH, status);
    const int day = calendar->get(UCAL_DATE, status);
    calendar->clear();
    calendar->set(year, month, day + days, 0, 0, 0);
    // Where midnight does not exist the calendar moves forward to the first valid time.
    return calendar->getTime(status) / 1000.0;
}

Instant DayCalendar::startOfDay(int year, int month, int day) const { return instant(year, month, day, 0); }

Instant DayCalendar::instant(int year, int month, int day, int hour, int minute, double second) const
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(m_calendar->clone());
    calendar->clear();
    const double whole = std::floor(second);
    calendar->set(year, month - 1, day, hour, minute, int(whole));
    return calendar->getTime(status) / 1000.0 + (second - whole);
}

DayCalendar::Components DayCalendar::components(Instant instant) const
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(m_calendar->clone());
    calendar->setTime(std::floor(instant * 1000.0), status);
    Components parts;
    parts.year = calendar->get(UCAL_YEAR, status);
    parts.month = calendar->get(UCAL_MONTH, status) + 1;
    parts.day = calendar->get(UCAL_DATE, status);
    parts.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    parts.minute = calendar->get(UCAL_MINUTE, status);
    parts.second = calendar->get(UCAL_SECOND, status);
    parts.weekday = calendar->get(UCAL_DAY_OF_WEEK, status);
    return parts;
}

bool DayCalendar::isSameDay(Instant a, Instant b) const { return startOfDay(a) == startOfDay(b); }

} // namespace zorvik
