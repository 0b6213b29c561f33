/*
 * Holds the stored record and an edited copy, plus edit and modified flags. load, post, markSaved
 * and cancel each make the two maps equal again and clear both flags, while setValue and
 * leaveTimeField move the copy away. changes() compares the two maps field by field.
 */
#include "stations/GeneralDataRecord.h"

#include "stations/GeneralData.h"
#include "stations/GeneralDataFields.h"
#include "store/Schema.h"

namespace {

bool sameValue(const QVariant &a, const QVariant &b)
{
    // An invalid QVariant and a null one count as the same, so a field never read and a field
    // cleared on the page compare as unchanged.
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    return a == b;
}

} // namespace

void GeneralDataRecord::load(Database &db)
{
    m_stored = stations::ReadGeneralData(db);
    m_values = m_stored;
    m_editing = false;
    m_modified = false;
}

void GeneralDataRecord::setValue(const QString &field, const QVariant &value)
{
    m_editing = true;
    QVariant v = value;
    // An emptied control stores null, not "".
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
        v = QVariant();
    // An equal value leaves the record in edit but does not mark it modified.
    if (sameValue(m_values.value(field), v))
        return;
    m_values.insert(field, v);
    m_modified = true;
}

void GeneralDataRecord::post(Database &db)
{
    QVariantMap out;
    // Every column of the table's schema is written, each one missing from the copy as an invalid
    // QVariant (null), not only the changed ones.
    for (const FieldDef &f : store::Table(QStringLiteral("miembros")).fields)
        out.insert(f.name, m_values.value(f.name));
    stations::WriteGeneralData(db, out);
    m_stored = m_values;
    m_editing = false;
    m_modified = false;
}

QVariantMap GeneralDataRecord::changes() const
{
    QVariantMap out;
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        if (!sameValue(m_stored.value(it.key()), it.value()))
            out.insert(it.key(), it.value());
    return out;
}

void GeneralDataRecord::markSaved()
{
    m_stored = m_values;
    m_editing = false;
    m_modified = false;
}

void GeneralDataRecord::cancel()
{
    m_values = m_stored;
    m_editing = false;
    m_modified = false;
}

QString GeneralDataRecord::leaveTimeField(const QString &text, QString *error)
{
    const QString field = QStringLiteral("HORASORTEO");
    if (error)
        error->clear();
    // In browse the typed text is ignored and the current value is shown.
    if (!m_editing)
        return m_values.value(field).toString();
    QString refused;
    const QVariant time = GeneralData::ValueFromText(field, text, &refused);
    if (!refused.isEmpty()) {
        if (error)
            *error = refused;
        // The refused text never enters the copy; the modified flag keeps its state.
        m_values.insert(field, m_stored.value(field));
        return text;
    }
    setValue(field, time);
    return time.toString();
}
