/*
 * Converts field values between their stored form and the text shown or typed, by field type.
 * FieldText reads stored ISO dates and formats them with util::DateText. FieldFromText parses
 * dates with util::DateFromText and numbers with toLongLong. It returns a typed null for empty
 * input, an invalid QVariant plus a message for bad input, and cuts text to the field width.
 */
#include "store/FieldValue.h"

#include "util/DateUtils.h"

#include <QDate>

QString store::FieldText(const FieldDef &field, const QVariant &stored)
{
    // Both an invalid and a null QVariant show as empty.
    if (!stored.isValid() || stored.isNull())
        return QString();
    if (field.type == FieldType::Date)
        return util::DateText(QDate::fromString(stored.toString(), Qt::ISODate));
    return stored.toString();
}

QVariant store::FieldFromText(const FieldDef &field, const QString &text, QString *error)
{
    // Text fields keep their spaces; dates and numbers are trimmed, so " 12 " gives 12.
    const QString t = field.type == FieldType::Text ? text : text.trimmed();
    switch (field.type) {
    case FieldType::Date: {
        if (t.isEmpty())
            return QVariant(QMetaType(QMetaType::QDate));
        QDate d = util::DateFromText(t);
        if (!d.isValid()) {
            if (error)
                *error = QStringLiteral("EL VALOR \"%1\" DE %2 NO ES UNA FECHA VÁLIDA (dd/mm/aaaa)")
                             .arg(text, field.name);
            return QVariant();
        }
        return d;
    }
    case FieldType::Number: {
        if (t.isEmpty())
            return QVariant(QMetaType(QMetaType::LongLong));
        bool ok = false;
        // toLongLong accepts only whole numbers; "1.5" or "12a" set ok false.
        qint64 n = t.toLongLong(&ok);
        if (!ok) {
            if (error)
                *error = QStringLiteral("EL VALOR \"%1\" DE %2 NO ES UN NÚMERO").arg(text, field.name);
            return QVariant();
        }
        return n;
    }
    case FieldType::Text:
        break;
    }
    // A width of 0 or less means no cut; with width 3, "ABCDE" gives "ABC".
    return field.width > 0 ? t.left(field.width) : t;
}
