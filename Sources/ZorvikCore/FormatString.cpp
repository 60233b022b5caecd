#include "FormatString.h"

#include <cstdio>

namespace zorvik::FormatString {

static QString integerText(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(qint64(value.toDouble()));
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::UInt)
        return QString::number(value.toULongLong());
    return QString::number(value.toLongLong());
}

QString render(const QString& format, const QVariantList& arguments)
{
    QString out;
    out.reserve(format.size() + 16);
    int sequential = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%') || i + 1 >= n) {
            out.append(c);
            continue;
        }
        qsizetype j = i + 1;
        if (format.at(j) == QLatin1Char('%')) {
            out.append(QLatin1Char('%'));
            i = j;
            continue;
        }
        // Optional position "N$".
        int position = -1;
        qsizetype k = j;
        while (k < n && format.at(k).isDigit())
            ++k;
        if (k > j && k < n && format.at(k) == QLatin1Char('$')) {
            position = format.mid(j, k - j).toInt() - 1;
            j = k + 1;
        }
        // Optional zero flag and field width, as in "%02d".
        bool zeroPadded = false;
        if (j < n && format.at(j) == QLatin1Char('0')) {
            zeroPadded = true;
            ++j;
        }
        int width = 0;
        {
            qsizetype w = j;
            while (w < n && format.at(w).isDigit())
                ++w;
            if (w > j) {
                width = format.mid(j, w - j).toInt();
                j = w;
            }
        }
        // Optional precision ".N".
        int precision = -1;
        if (j < n && format.at(j) == QLatin1Char('.')) {
            qsizetype p = j + 1;
            while (p < n && format.at(p).isDigit())
                ++p;
            precision = format.mid(j + 1, p - j - 1).toInt();
            j = p;
        }
        // Length modifiers.
        while (j < n && (format.at(j) == QLatin1Char('l') || format.at(j) == QLatin1Char('z')
                         || format.at(j) == QLatin1Char('h') || format.at(j) == QLatin1Char('q')))
            ++j;
        if (j >= n) {
            out.append(format.mid(i));
            break;
        }
        const QChar conversion = format.at(j);
        const int index = position >= 0 ? position : sequential++;
        const QVariant argument = index >= 0 && index < arguments.size() ? arguments.at(index) : QVariant();
        switch (conversion.unicode()) {
        case '@':
        case 's':
            out.append(argument.toString());
            break;
        case 'd':
        case 'i':
        case 'u':
            if (argument.isValid()) {
                QString text = integerText(argument);
                if (text.size() < width) {
                    const bool negative = text.startsWith(QLatin1Char('-'));
                    const QString fill(width - text.size(), zeroPadded ? QLatin1Char('0') : QLatin1Char(' '));
                    text = zeroPadded ? text.insert(negative ? 1 : 0, fill) : fill + text;
                }
                out.append(text);
            }
            break;
        case 'f':
        case 'g':
            // Same rounding as printf (round half to even on the binary value).
            if (argument.isValid()) {
                char buffer[512];
                const char conversionFormat[] = { '%', '.', '*', char(conversion.unicode()), 0 };
                std::snprintf(buffer, sizeof buffer, conversionFormat, precision < 0 ? 6 : precision, argument.toDouble());
                out.append(QString::fromLatin1(buffer));
            }
            break;
        default:
            // Not a conversion we know: keep the text as written.
            out.append(format.mid(i, j - i + 1));
            break;
        }
        i = j;
    }
    return out;
}

} // namespace zorvik::FormatString
