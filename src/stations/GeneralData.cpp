/*
 * Turns the single general-data record of table miembros into a GeneralData, checking ranges, and
 * turns typed text into stored values field kind by field kind. ChangeRefusal judges a whole set
 * of changes against the record, WriteGeneralData stores them in one audited transaction, and
 * ApplyRequirementDefaults fills the education requirements when the program starts. A typed value
 * passes through ValueFromText, then the map of changes through ChangeRefusal, and only then
 * through WriteGeneralData. Every read and write works on the row with the smallest rowid.
 */
#include "stations/GeneralData.h"
#include "stations/GeneralDataFields.h"
#include "stations/StationsTexts.h"

#include "store/AuditLog.h"
#include "store/Database.h"
#include "store/FieldValue.h"
#include "store/Schema.h"
#include "util/DateUtils.h"
#include "util/TextUtils.h"

#include <QDate>
#include <QRegularExpression>

namespace {

bool hasRow(Database &db)
{
    // Used to choose between an UPDATE and a first INSERT, and to tell whether the defaults need a
    // whole new record.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM miembros")).toLongLong() > 0;
}

// The field as a whole number within [low, high] (null reads 0); a value outside marks the
// record out of range and reads 0.
int wholeNumber(const QVariantMap &m, const char *field, int low, int high, bool &outOfRange)
{
    const QVariant v = m.value(QLatin1String(field));
    // A field that is absent or null reads 0 without marking anything, so an unset value is never
    // out of range.
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    // The value is kept only when it converts and lies within the bounds; e.g. P_TITULO_1 = 7 with
    // 0..4 sets outOfRange and reads 0.
    if (!ok || n < low || n > high) {
        outOfRange = true;
        return 0;
    }
    return int(n);
}

// "hh:mm" with an hour below 24 and minutes below 60; empty is allowed.
bool timeInRange(const QString &time)
{
    if (time.isEmpty())
        return true;
    // Both parts need exactly two digits: "23:59" passes, while "9:30" and "24:00" fail.
    static const QRegularExpression kTime(QStringLiteral("^([0-9]{2}):([0-9]{2})$"));
    const QRegularExpressionMatch m = kTime.match(time);
    return m.hasMatch() && m.captured(1).toInt() < 24 && m.captured(2).toInt() < 60;
}

// A whole number of at most `digits` digits within [low, high].
bool numberIn(const QString &t, int digits, int low, int high, qint64 *out)
{
    static const QRegularExpression kNumber(QStringLiteral("^[0-9]+$"));
    // The digit count is checked before the value, so "007" fails with two digits although it
    // means 7; *out is written whenever the digits match, even when the range then fails.
    if (t.size() > digits || !kNumber.match(t).hasMatch())
        return false;
    *out = t.toLongLong();
    return *out >= low && *out <= high;
}

QString text(const QVariantMap &m, const char *field)
{
    return m.value(QLatin1String(field)).toString();
}

} // namespace

GeneralData GeneralData::FromRecord(const QVariantMap &m)
{
    GeneralData g;
    g.electionDate = m.value(QStringLiteral("FECHAELECTORAL")).toDate();
    g.electionDateText = util::DateText(g.electionDate);
    g.drawDate = m.value(QStringLiteral("FECHASORTEO")).toDate();
    g.drawDateText = util::DateText(g.drawDate).left(10);
    g.drawTime = text(m, "HORASORTEO");
    g.junta = text(m, "JUNTADE");
    g.electionType = text(m, "TIPOELECCIONES");
    // The ranges of the general-data page: education codes 1 to 4 (0 unset), ages of two
    // digits, 0 to 2 reserve draws.
    bool out = false;
    // One shared flag collects every field that is out of range, while each such field itself
    // reads 0.
    g.p1 = wholeNumber(m, "P_TITULO_1", 0, 4, out);
    g.p2 = wholeNumber(m, "P_TITULO_2", 0, 4, out);
    g.v1 = wholeNumber(m, "V_TITULO_1", 0, 4, out);
    g.v2 = wholeNumber(m, "V_TITULO_2", 0, 4, out);
    g.edad1 = wholeNumber(m, "EDAD1", 0, 99, out);
    g.edad2 = wholeNumber(m, "EDAD2", 0, 99, out);
    g.reserveDraws = wholeNumber(m, "NUMSORTEOSRESERVA", 0, 2, out);
    // A bad time such as "25:00" also marks the record, which completeForDraw then refuses.
    g.outOfRange = out || !timeInRange(g.drawTime);
    g.agesGiven =
        !m.value(QStringLiteral("EDAD1")).isNull() && !m.value(QStringLiteral("EDAD2")).isNull();
    g.sortearCere = text(m, "SORTEARCERE");
    return g;
}

QVariant GeneralData::ValueFromText(const QString &field, const QString &typed, QString *error)
{
    const GeneralDataField *f = stations::GeneralDataFieldFor(field);
    // The label of the field on its page (the messages also name the field).
    QString label = f ? f->label.trimmed() : field;
    if (f && f->kind == GeneralFieldKind::Education)
        label = field.startsWith(QLatin1String("P_")) ? QStringLiteral("TITULACION PRESIDENTES")
                                                      : QStringLiteral("TITULACION VOCALES");
    const QString t = typed.trimmed();
    QString reason;
    QVariant value;
    qint64 n = 0;
    // The untrimmed text is checked first, for every kind, and the result is an invalid QVariant.
    if (HasControlCharacter(typed)) {
        if (error)
            *error = stations::text::ControlCharRefused(label, field);
        return {};
    }
    switch (f ? f->kind : GeneralFieldKind::Text) {
    case GeneralFieldKind::Text: {
        // Cut at the width, as the page's field cuts it while typing.
        const int width = f ? f->width : 0;
        // Text keeps the untrimmed input; with width 5, "Madrid" becomes "Madri". Empty becomes a
        // null string, which is stored as NULL.
        const QString cut = width > 0 ? typed.left(width) : typed;
        value = cut.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(cut);
        break;
    }
    case GeneralFieldKind::Date:
        // An empty date clears the field as a null QDate; a date that cannot be read leaves the
        // value invalid and sets the reason.
        if (t.isEmpty())
            value = QVariant(QMetaType(QMetaType::QDate));
        else if (const QDate d = util::DateFromText(t); d.isValid())
            value = d;
        else
            reason = stations::text::DateRefused(typed);
        break;
    case GeneralFieldKind::Time:
        // The time is normalised first, and an empty result is refused although timeInRange
        // accepts it, so a time cannot be cleared here.
        if (const QString time = stations::NormaliseTime(typed);
            timeInRange(time) && !time.isEmpty())
            value = time;
        else
            reason = stations::text::TimeRefused(typed);
        break;
    case GeneralFieldKind::Age:
        // Empty clears the age; otherwise it takes one or two digits, so "100" is refused.
        if (t.isEmpty())
            value = QVariant(QMetaType(QMetaType::LongLong));
        else if (numberIn(t, 2, 0, 99, &n))
            value = n;
        else
            reason = stations::text::NumberRefused(label, field, typed, 0, 99);
        break;
    case GeneralFieldKind::Education:
        // There is no empty case, so empty and "0" are both refused, although FromRecord reads 0
        // as unset.
        if (numberIn(t, 1, 1, 4, &n))
            value = n;
        else
            reason = stations::text::NumberRefused(label, field, typed, 1, 4);
        break;
    case GeneralFieldKind::Reserve:
        if (numberIn(t, 1, 0, 2, &n))
            value = n;
        else
            reason = stations::text::NumberRefused(label, field, typed, 0, 2);
        break;
    case GeneralFieldKind::Cere:
        // Only S or N is accepted, in either case, and it is stored in capitals: "s" becomes "S".
        if (t.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0)
            value = t.toUpper();
        else
            reason = stations::text::CereRefused(typed);
        break;
    }
    // The reason is written even when it is empty, which clears an earlier message in the caller;
    // the value is invalid exactly when the reason is set.
    if (error)
        *error = reason;
    return value;
}

bool GeneralData::HasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        // Tab and newline belong to Other_Control, so they are refused together with the Unicode
        // line and paragraph separators.
        const QChar::Category k = c.category();
        if (k == QChar::Other_Control || k == QChar::Separator_Line ||
            k == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}

const QStringList &GeneralData::DrawFields()
{
    // Changing any of these fields while draws exist makes the save ask first; FECHAELECTORAL,
    // JUNTADE, TIPOELECCIONES and NUMSORTEOSRESERVA do not ask.
    static const QStringList fields = {
        QStringLiteral("FECHASORTEO"), QStringLiteral("HORASORTEO"),  QStringLiteral("EDAD1"),
        QStringLiteral("EDAD2"),       QStringLiteral("P_TITULO_1"),  QStringLiteral("P_TITULO_2"),
        QStringLiteral("V_TITULO_1"),  QStringLiteral("V_TITULO_2"),  QStringLiteral("SORTEARCERE")};
    return fields;
}

QString GeneralData::ChangeRefusal(const QVariantMap &record, const QVariantMap &changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        // Only string values are checked; numbers and dates skip this test.
        if (it.value().typeId() == QMetaType::QString &&
            HasControlCharacter(it.value().toString())) {
            const GeneralDataField *f = stations::GeneralDataFieldFor(it.key());
            return stations::text::ControlCharRefused(f ? f->label.trimmed() : it.key(),
                                                      it.key());
        }
    }
    // The changes are laid over the record, so each rule judges the record as it would be after
    // saving.
    QVariantMap after = record;
    for (auto it = changes.begin(); it != changes.end(); ++it)
        after.insert(it.key(), it.value());
    auto given = [&after](const char *field) {
        const QVariant v = after.value(QLatin1String(field));
        return v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty();
    };
    // The rule runs only when an age changes, so a stored bad pair never blocks an unrelated
    // change. EDAD1 30 with EDAD2 30 is refused, because from must be below to.
    if (changes.contains(QStringLiteral("EDAD1")) || changes.contains(QStringLiteral("EDAD2"))) {
        if (!given("EDAD1") || !given("EDAD2"))
            return stations::text::AgesMissing();
        const qint64 from = after.value(QStringLiteral("EDAD1")).toLongLong();
        const qint64 to = after.value(QStringLiteral("EDAD2")).toLongLong();
        if (from >= to)
            return stations::text::AgesRefused(from, to);
    }
    // As with the ages, the dates are judged only when one of them changes.
    if (changes.contains(QStringLiteral("FECHASORTEO")) ||
        changes.contains(QStringLiteral("FECHAELECTORAL"))) {
        const GeneralData g = FromRecord(after);
        if (g.drawAfterElection())
            return stations::text::DrawAfterElection(g.drawDateText, g.electionDateText);
    }
    // An empty string means the changes are accepted.
    return {};
}

QVariantMap GeneralData::InitialValues()
{
    // ApplyRequirementDefaults adds the education codes to these values for a folder's first
    // record.
    return {{QStringLiteral("EDAD1"), qint64(18)},
            {QStringLiteral("EDAD2"), qint64(70)},
            {QStringLiteral("SORTEARCERE"), QStringLiteral("N")}};
}

GeneralData GeneralData::Read(Database &db)
{
    return FromRecord(stations::ReadGeneralData(db));
}

bool GeneralData::completeForPage() const
{
    // A time whose hour reads "00", or an empty time, counts as missing. This check uses the
    // validity of electionDate and ignores outOfRange, unlike completeForDraw.
    return electionDate.isValid() && drawDate.isValid() &&
           drawTime.left(2) != QLatin1String("00") && !util::IsBlank(junta) &&
           !util::IsBlank(electionType) && !(p1 == 0 && p2 == 0) && !(v1 == 0 && v2 == 0);
}

bool GeneralData::completeForDraw(std::size_t stationCount) const
{
    // Zero stations is enough to fail, whatever the general data holds.
    return !outOfRange && stationCount > 0 && !util::IsBlank(electionDateText) &&
           !util::IsBlank(junta) && !util::IsBlank(electionType) && !(p1 == 0 && p2 == 0) &&
           !(v1 == 0 && v2 == 0);
}

QVariantMap stations::ReadGeneralData(Database &db)
{
    QVariantMap out;
    Statement st = db.prepare(QStringLiteral("SELECT * FROM miembros ORDER BY rowid LIMIT 1"));
    // Without a row the map is empty, and FromRecord then reads every field as unset.
    if (!st.step())
        return out;
    const TableDef &t = store::Table(QStringLiteral("miembros"));
    for (int i = 0; i < st.columnCount(); ++i) {
        const FieldDef *f = t.field(st.columnName(i));
        // Columns the schema does not define are skipped; keys take the schema's spelling of the
        // name.
        if (!f)
            continue;
        QVariant v = st.value(i);
        // Dates are stored as ISO text; text that cannot be parsed becomes an invalid QDate.
        if (f->type == FieldType::Date && v.isValid())
            v = QDate::fromString(v.toString(), Qt::ISODate);
        out.insert(f->name, v);
    }
    return out;
}

void stations::WriteGeneralData(Database &db, const QVariantMap &values)
{
    if (values.isEmpty())
        return;
    const TableDef &t = store::Table(QStringLiteral("miembros"));
    QStringList names;
    for (auto it = values.begin(); it != values.end(); ++it) {
        // Every key is checked before the transaction begins, so an unknown field throws with
        // nothing written.
        const FieldDef *f = t.field(it.key());
        if (!f)
            throw StoreError(QStringLiteral("CAMPO DESCONOCIDO: ") + it.key());
        names << f->name;
    }
    // The change and its entry (each field that changes, with its value before and after) in
    // one transaction. The first record, made with the folder, is part of its preparation.
    store::AuditedChange(db, nullptr, store::audit::GeneralDataChanged(), [&]() {
        const bool exists = hasRow(db);
        // The old values are read inside the transaction, so the log records exactly what the
        // write replaces.
        const QVariantMap before = exists ? ReadGeneralData(db) : QVariantMap();
        QStringList changed;
        for (auto it = values.begin(); it != values.end(); ++it) {
            const FieldDef &f = *t.field(it.key());
            const QString old = store::FieldText(f, before.value(f.name));
            const QString now = store::FieldText(f, it.value());
            // The first insert logs no field changes, since there is nothing to compare it with.
            if (exists && old != now)
                changed << store::audit::Field(f.name, text::AuditChange(old, now));
        }
        if (exists && changed.isEmpty())
            return changed;
        QString sql;
        if (exists) {
            QStringList sets;
            for (const QString &n : names)
                sets << n + QStringLiteral("=:") + n;
            sql = QStringLiteral("UPDATE miembros SET ") + sets.join(QLatin1Char(',')) +
                  QStringLiteral(" WHERE rowid=(SELECT MIN(rowid) FROM miembros)");
        } else {
            // For example, EDAD1 and EDAD2 give "INSERT INTO miembros (EDAD1,EDAD2) VALUES
            // (:EDAD1,:EDAD2)".
            sql = QStringLiteral("INSERT INTO miembros (%1) VALUES (:%2)")
                      .arg(names.join(QLatin1Char(',')), names.join(QStringLiteral(",:")));
        }
        Statement st = db.prepare(sql);
        for (auto it = values.begin(); it != values.end(); ++it)
            st.bind(t.field(it.key())->name, it.value());
        st.run();
        return changed;
    });
}

void stations::ApplyRequirementDefaults(Database &db)
{
    if (!hasRow(db)) {
        QVariantMap values = GeneralData::InitialValues();
        values.insert(QStringLiteral("P_TITULO_1"), qint64(4));
        values.insert(QStringLiteral("P_TITULO_2"), qint64(4));
        values.insert(QStringLiteral("V_TITULO_1"), qint64(3));
        values.insert(QStringLiteral("V_TITULO_2"), qint64(4));
        // A folder without a record gets a whole first record through the audited write.
        stations::WriteGeneralData(db, values);
        return;
    }
    // Each pair is posted only when it is unset: a start that changes nothing writes nothing
    // (a folder on a read-only medium opens for reading).
    const QString where = QStringLiteral(" WHERE rowid=(SELECT MIN(rowid) FROM miembros)");
    const QString unsetP =
        QStringLiteral(" AND COALESCE(P_TITULO_1,0)=0 AND COALESCE(P_TITULO_2,0)=0");
    const QString unsetV =
        QStringLiteral(" AND COALESCE(V_TITULO_1,0)=0 AND COALESCE(V_TITULO_2,0)=0");
    // COALESCE counts NULL as 0, and both fields of a pair must be unset: NULL/0 becomes 4/4,
    // while 2/0 is left as it is.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM miembros") + where + unsetP).toLongLong())
        db.exec(QStringLiteral("UPDATE miembros SET P_TITULO_1=4, P_TITULO_2=4") + where + unsetP);
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM miembros") + where + unsetV).toLongLong())
        db.exec(QStringLiteral("UPDATE miembros SET V_TITULO_1=3, V_TITULO_2=4") + where + unsetV);
}
