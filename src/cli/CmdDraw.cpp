// Commands of the draw: draw (and its dry run), draw sets, results of a draw, incidents,
// substitution and recovery of main-draw members.
#include "cli/Commands.h"

#include "draw/DrawCheck.h"
#include "draw/DrawCommitment.h"
#include "draw/DrawSets.h"
#include "draw/DrawTables.h"
#include "draw/DrawTexts.h"
#include "draw/DrawProof.h"
#include "draw/DrawVerify.h"
#include "draw/MemberDraw.h"
#include "draw/MemberView.h"
#include "draw/RandomSource.h"
#include "draw/Substitution.h"
#include "report/CommitmentReport.h"
#include "report/ReportTexts.h"
#include "store/AuditLog.h"
#include "store/ErrorText.h"
#include "store/FieldValue.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "util/UtilTexts.h"

#include <QDir>
#include <QHash>

namespace {

// 'P' gives the president text; any other role character gives the vocal text.
QString roleText(char role)
{
    return role == 'P' ? draw::text::President() : draw::text::Vocal();
}

void printLines(CliContext &ctx, const QString &incident)
{
    for (const QString &line : draw::IncidentLines(incident))
        ctx.out << line << "\n";
}

// This is the dry run of --check. It prints the next draw, the draws to be made, the problems, a
// row per station and role, and the incidents of the first draw. It returns 0 only with no
// problems and no rows that will or may fall short; incidents do not change the code it returns.
int printCheck(CliContext &ctx, Store &store)
{
    const DrawCheckReport report = draw::CheckDraw(store.db());
    ctx.out << "Próximo sorteo: " << report.nextDraw << " - "
            << draw::DrawKindText(report.nextDraw) << "\n";
    if (!report.draws.isEmpty()) {
        QStringList draws;
        for (int n : report.draws)
            draws << QString::number(n);
        ctx.out << "Sorteos que se harán: " << draws.join(QStringLiteral(", ")) << "\n";
    }
    for (const QString &p : report.problems)
        ctx.out << p << "\n";
    // The column header is printed only when there is at least one row below it.
    if (!report.rows.empty())
        ctx.out << "DT  SEC   MESA  CARGO         CANDIDATOS  PLAZAS  PREVISIÓN\n";
    for (const DrawCheckRow &r : report.rows) {
        ctx.out << r.station.dt.leftJustified(4) << r.station.sec.leftJustified(6)
                << r.station.mesa.leftJustified(6) << roleText(r.role).leftJustified(12)
                << QString::number(r.candidates).rightJustified(12)
                << QString::number(r.places).rightJustified(8) << "  "
                << draw::ForecastText(r.forecast) << "\n";
    }
    ctx.out << "Faltarán seguro: " << report.shortRows() << "\n"
            << "Pueden faltar: " << report.mayBeShortRows() << "\n"
            << "Incidencias del primer sorteo: " << report.incidents.size() << "\n";
    for (const QString &i : report.incidents)
        printLines(ctx, i);
    return report.problems.isEmpty() && report.shortRows() == 0 && report.mayBeShortRows() == 0
               ? 0
               : 1;
}

// "--name VALUE" options of a command; anything else is a usage error.
struct Options
{
    // Values are keyed by the option name without its leading "--". Because QHash::insert
    // replaces, an option given twice keeps its last value.
    QHash<QString, QString> values;
    QString error;
    // has() tests presence, so an option given with an empty value still counts as given.
    bool has(const char *name) const { return values.contains(QLatin1String(name)); }
    QString text(const char *name) const { return values.value(QLatin1String(name)); }
    // An absent or non-numeric value yields 0 with *ok set to false.
    qint64 number(const char *name, bool *ok) const
    {
        return values.value(QLatin1String(name)).toLongLong(ok);
    }
};

// Every argument must be a known "--name" followed by a value, and the first fault stops parsing
// with its message. For example, "--dt 01 --sec" gives "FALTA EL VALOR DE --sec". The value is
// taken as it stands, even when it begins with "--".
Options parseOptions(const QStringList &args, const QStringList &known, const QString &command)
{
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // For an argument without "--" this name means nothing, but the test below rejects such an
        // argument before the name is used.
        const QString name = a.mid(2);
        if (!a.startsWith(QLatin1String("--")) || !known.contains(name)) {
            o.error = QStringLiteral("ARGUMENTO DESCONOCIDO PARA %1: %2").arg(command, a);
            return o;
        }
        if (i + 1 >= args.size()) {
            o.error = QStringLiteral("FALTA EL VALOR DE %1").arg(a);
            return o;
        }
        o.values.insert(name, args.at(++i));
    }
    return o;
}

// positionError requires all eight of these options. Together they locate one member of the main
// draw.
const QStringList kPositionOptions = {"dt", "sec", "mesa", "pv", "ab", "orpv", "orts", "ts"};

// The main-draw row at the position given; -1 (with the message) when there is none.
qint64 findMainRow(CliContext &ctx, Database &db, const Options &o)
{
    // The match is limited to numsorteo=1, the main draw. Text options are trimmed and compared
    // with rtrim'd columns, so trailing spaces on either side do not block a match. orpv and orts
    // are compared as numbers, and positionError has already checked that they convert.
    const QVariant id = db.scalar(
        QStringLiteral("SELECT rowid FROM result WHERE numsorteo=1 AND rtrim(distrito)=:dt "
                       "AND rtrim(seccion)=:sec AND rtrim(mesa)=:mesa AND rtrim(pv)=:pv AND "
                       "rtrim(ab)=:ab AND rtrim(ts)=:ts AND orpv=:orpv AND orts=:orts"),
        {{QStringLiteral("dt"), o.text("dt").trimmed()},
         {QStringLiteral("sec"), o.text("sec").trimmed()},
         {QStringLiteral("mesa"), o.text("mesa").trimmed()},
         {QStringLiteral("pv"), o.text("pv").trimmed()},
         {QStringLiteral("ab"), o.text("ab").trimmed()},
         {QStringLiteral("ts"), o.text("ts").trimmed()},
         {QStringLiteral("orpv"), o.text("orpv").toLongLong()},
         {QStringLiteral("orts"), o.text("orts").toLongLong()}});
    // When no row matches, the scalar comes back invalid or null. The error is then shown through
    // the Interaction and -1 is returned for the caller to stop on.
    if (!id.isValid() || id.isNull()) {
        ctx.ui.error(util::text::AppTitle(), draw::text::NoMember());
        return -1;
    }
    return id.toLongLong();
}

// Checks the position options; returns a usage error text or empty.
QString positionError(const Options &o)
{
    // Checks run in a fixed order. First the first missing position option is reported, in the
    // order of kPositionOptions. Then a non-numeric orpv or orts is reported, and last an unpaired
    // --from-draw or --ordencarga.
    for (const QString &name : kPositionOptions) {
        if (!o.values.contains(name))
            return QStringLiteral("FALTA --") + name;
    }
    bool ok1 = false, ok2 = false;
    o.number("orpv", &ok1);
    o.number("orts", &ok2);
    if (!ok1 || !ok2)
        return QStringLiteral("--orpv Y --orts DEBEN SER NÚMEROS");
    // For example, "--from-draw 2" without "--ordencarga" is refused, and so is the reverse.
    if (o.has("from-draw") != o.has("ordencarga"))
        return QStringLiteral("--from-draw Y --ordencarga VAN JUNTOS");
    return {};
}

// The row of `table` among `candidates` of draw `n` and load order `k`; -1 when none.
qint64 chosenRow(Database &db, const ViewStatement &candidates, qint64 n, qint64 k)
{
    // The candidates' own parameters are copied, and the draw and load order are added under the
    // names chosen_n and chosen_k. The table and the rowid subquery come from the ViewStatement,
    // so only one of its candidates can be returned.
    QVariantMap params = candidates.params;
    params.insert(QStringLiteral("chosen_n"), n);
    params.insert(QStringLiteral("chosen_k"), k);
    const QVariant id = db.scalar(
        QStringLiteral("SELECT rowid FROM %1 WHERE rowid IN (%2) AND numsorteo=:chosen_n "
                       "AND ordencarga=:chosen_k")
            .arg(candidates.table, candidates.rowIdSql()),
        params);
    // A missing or null rowid becomes -1, which the callers test as "none".
    return id.isValid() && !id.isNull() ? id.toLongLong() : -1;
}

// Candidates are listed in the view's own order. For each row, the main position is copied and its
// pv, ab, ts, orpv and orts are replaced by the row's, which builds that row's cargo text. Only
// the part after the first run of four spaces is printed; when there is no such run, indexOf gives
// -1 and printing starts at index 3.
void listCandidates(CliContext &ctx, Database &db, const ViewStatement &candidates,
                    const MemberPosition &main)
{
    Statement st = db.prepare(
        QStringLiteral("SELECT NUMSORTEO,ORDENCARGA,PV,AB,TS,ORPV,ORTS,APELLIDO1,APELLIDO2,NOMBRE "
                       "FROM %1 WHERE rowid IN (%2) ORDER BY %3")
            .arg(candidates.table, candidates.rowIdSql(),
                 candidates.order.join(QLatin1Char(','))));
    st.bindAll(candidates.params);
    ctx.out << "SORTEO  ORDENCARGA  CARGO\n";
    while (st.step()) {
        MemberPosition p = main;
        p.pv = st.text(2);
        p.ab = st.text(3);
        p.ts = st.text(4);
        p.orpv = st.integer(5);
        p.orts = st.integer(6);
        const QString cargo = draw::CargoText(p);
        ctx.out << QString::number(st.integer(0)).rightJustified(6)
                << QString::number(st.integer(1)).rightJustified(12) << "  "
                << cargo.mid(cargo.indexOf(QStringLiteral("    ")) + 4) << "  " << st.text(7)
                << " " << st.text(8) << ", " << st.text(9) << "\n";
    }
}

// Only Done maps to 0; every other outcome gives 1.
int replaceOutcome(ReplaceOutcome r)
{
    return r == ReplaceOutcome::Done ? 0 : 1;
}

} // namespace

// "--check" prints the dry run and draws nothing. "--seed TEXT" asks for a verifiable draw with
// that public seed, and without it mode stays empty. A seed that TrimSeed leaves empty is a usage
// error.
int cli::CmdDraw(CliContext &ctx)
{
    bool check = false;
    std::optional<DrawMode> mode;
    for (int i = 0; i < ctx.args.size(); ++i) {
        const QString &a = ctx.args[i];
        if (a == QLatin1String("--check")) {
            check = true;
        } else if (a == QLatin1String("--seed")) {
            if (i + 1 >= ctx.args.size())
                return ctx.usage(QStringLiteral("FALTA EL TEXTO DE --seed"));
            mode = DrawMode{true, ctx.args[++i]};
            if (draw::TrimSeed(mode->seed).isEmpty())
                return ctx.usage(QStringLiteral("LA SEMILLA DE --seed ESTÁ EN BLANCO"));
        } else {
            return ctx.usage(QStringLiteral("ARGUMENTO DESCONOCIDO PARA draw: ") + a);
        }
    }
    auto store = ctx.openStore();
    if (!store)
        return 1;
    if (check)
        return printCheck(ctx, *store);
    CliProgress progress(ctx.err);
    SystemRandomSource random;
    const DrawRunResult r =
        draw::RunMemberDraw(*store, ctx.ui, progress, random, QDateTime(), mode);
    // The progress is hidden before any result line is written to the output.
    progress.hide();
    switch (r.outcome) {
    // The proof is read for the first draw made; value(0) yields 0 when the list is empty. Seed
    // and census fingerprint are shown only for a verifiable draw.
    case DrawOutcome::Kept: {
        QStringList made;
        for (int n : r.drawsMade)
            made << QString::number(n);
        if (const auto proof = draw::ReadDrawProof(*store, r.drawsMade.value(0))) {
            if (proof->verifiable)
                ctx.out << "Sorteo verificable. Semilla pública: " << proof->seed << "\n"
                        << "Huella del censo: "
                        << QString::fromLatin1(proof->censusFingerprint.toHex()) << "\n";
        }
        // A failed backup is only marked "(FALLIDA)", and the kept draw still returns 0.
        ctx.out << "Sorteos realizados: " << made.join(QStringLiteral(", ")) << "\n"
                << "Sorteo actual: " << r.currentDraw << "\n"
                << r.membersLabel << "\n"
                << "Copia: " << QDir::toNativeSeparators(r.backupFolder)
                << (r.backupCopied ? "" : " (FALLIDA)") << "\n";
        return 0;
    }
    // A discarded draw prints the notice and each incident, then returns 1.
    case DrawOutcome::Discarded:
        ctx.out << r.incidentNotice << "\n";
        for (const QString &i : r.incidents)
            printLines(ctx, i);
        return 1;
    // Stopped and Failed print nothing here. Any message comes through the Interaction during the
    // run, and both return 1.
    case DrawOutcome::Stopped:
    case DrawOutcome::Failed:
        break;
    }
    return 1;
}

// A draw list with no draws prints one notice line and returns 0.
int cli::CmdDraws(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return ctx.usage(QStringLiteral("draws NO ADMITE ARGUMENTOS"));
    auto store = ctx.openStore();
    if (!store)
        return 1;
    const QList<DrawSummary> draws = draw::DrawSummaries(store->db());
    if (draws.isEmpty())
        ctx.out << "No hay sorteos realizados.\n";
    for (const DrawSummary &d : draws)
        ctx.out << d.number << " " << draw::DrawKindText(d.number, true)
                << " miembros: " << d.members << " sustituciones: " << d.substitutions << "\n";
    return 0;
}

// BorrarSorteos decides, and may ask through the Interaction. A false result returns 1 with
// nothing printed here.
int cli::CmdDeleteDraws(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return ctx.usage(QStringLiteral("delete-draws NO ADMITE ARGUMENTOS"));
    auto store = ctx.openStore();
    if (!store)
        return 1;
    if (!draw::BorrarSorteos(*store, ctx.ui))
        return 1;
    ctx.out << "Sorteos borrados.\n";
    return 0;
}

// The options are parsed and the position checked, and the store is opened. The reserve draws are
// checked, then the main member is located and the reserve candidates derived from its position.
// The reserve row comes from --from-draw and --ordencarga when given, and otherwise from the
// proposed row.
int cli::CmdSubstitute(CliContext &ctx)
{
    const Options o =
        parseOptions(ctx.args, kPositionOptions + QStringList{"from-draw", "ordencarga"},
                     QStringLiteral("substitute"));
    if (!o.error.isEmpty())
        return ctx.usage(o.error);
    const QString bad = positionError(o);
    if (!bad.isEmpty())
        return ctx.usage(bad);
    auto store = ctx.openStore();
    if (!store)
        return 1;
    Database &db = store->db();
    // The reserve draws are checked before any member is looked up, so a failed check stops the
    // command first.
    if (!draw::CheckReserveDraws(db, ctx.ui))
        return 1;
    const qint64 mainRow = findMainRow(ctx, db, o);
    if (mainRow < 0)
        return 1;
    const MemberPosition main = draw::PositionOf(draw::ReadMemberRow(db, "result", mainRow));
    const ViewStatement candidates = draw::ReserveCandidates(main);
    qint64 reserveRow = -1;
    if (o.has("from-draw")) {
        reserveRow = chosenRow(db, candidates, o.text("from-draw").toLongLong(),
                               o.text("ordencarga").toLongLong());
        if (reserveRow < 0) {
            ctx.ui.error(draw::text::SubstituteTitle(), draw::text::NoReserveMember());
            return 1;
        }
    } else {
        reserveRow = draw::ProposedReserveRow(db, main);
        if (reserveRow < 0) {
            // Two cases are told apart: no candidates at all, or candidates but none proposed. In
            // the second case they are listed, so that one can be named with --from-draw and
            // --ordencarga.
            if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM result WHERE rowid IN (%1)")
                              .arg(candidates.rowIdSql()),
                          candidates.params)
                    .toLongLong() == 0) {
                ctx.ui.error(draw::text::SubstituteTitle(), draw::text::NoCandidatesLeft());
                return 1;
            }
            ctx.ui.error(draw::text::SubstituteTitle(), draw::text::NoProposed());
            listCandidates(ctx, db, candidates, main);
            return 1;
        }
    }
    // The replaced member's cargo text and today's date go to SustituirElector, and its outcome
    // becomes the exit code.
    return replaceOutcome(draw::SustituirElector(*store, ctx.ui, mainRow, reserveRow,
                                                 draw::CargoText(main), QDate::currentDate()));
}

// Recovery always names the kept member. positionError checks only that --from-draw and
// --ordencarga come together, so the next check requires them both.
int cli::CmdRecover(CliContext &ctx)
{
    const Options o =
        parseOptions(ctx.args, kPositionOptions + QStringList{"from-draw", "ordencarga"},
                     QStringLiteral("recover"));
    if (!o.error.isEmpty())
        return ctx.usage(o.error);
    QString bad = positionError(o);
    if (bad.isEmpty() && !o.has("from-draw"))
        bad = QStringLiteral("FALTAN --from-draw Y --ordencarga");
    if (!bad.isEmpty())
        return ctx.usage(bad);
    auto store = ctx.openStore();
    if (!store)
        return 1;
    Database &db = store->db();
    const qint64 mainRow = findMainRow(ctx, db, o);
    if (mainRow < 0)
        return 1;
    const MemberPosition main = draw::PositionOf(draw::ReadMemberRow(db, "result", mainRow));
    const ViewStatement kept = draw::KeptMembers(main);
    const qint64 keptRow =
        chosenRow(db, kept, o.text("from-draw").toLongLong(), o.text("ordencarga").toLongLong());
    // When the named kept member is not found, RecoverRefusal explains why, but only if
    // CuentaEnBck finds the voter. An empty reason falls back to NoKeptMember, and the kept
    // members are then listed.
    if (keptRow < 0) {
        const qint64 voter = o.text("ordencarga").toLongLong();
        const QString why =
            draw::CuentaEnBck(db, voter) != 0 ? draw::RecoverRefusal(db, voter) : QString();
        ctx.ui.error(draw::text::RecoverTitle(), why.isEmpty() ? draw::text::NoKeptMember() : why);
        listCandidates(ctx, db, kept, main);
        return 1;
    }
    return replaceOutcome(
        draw::RecuperarElector(*store, ctx.ui, mainRow, keptRow, draw::CargoText(main),
                               QDate::currentDate()));
}

// Only CSV output exists, so --csv is required. "--draw N" needs N of 1 or more, and without it
// the highest numsorteo in result is used.
int cli::CmdResults(CliContext &ctx)
{
    bool csv = false;
    int draw = 0;
    for (int i = 0; i < ctx.args.size(); ++i) {
        const QString &a = ctx.args.at(i);
        if (a == QLatin1String("--csv")) {
            csv = true;
        } else if (a == QLatin1String("--draw") && i + 1 < ctx.args.size()) {
            bool ok = false;
            draw = ctx.args.at(++i).toInt(&ok);
            if (!ok || draw < 1)
                return ctx.usage(QStringLiteral("NÚMERO DE SORTEO NO VÁLIDO: ") + ctx.args.at(i));
        } else {
            return ctx.usage(QStringLiteral("ARGUMENTO DESCONOCIDO PARA results: ") + a);
        }
    }
    if (!csv)
        return ctx.usage(QStringLiteral("results NECESITA --csv"));
    auto store = ctx.openStore();
    if (!store)
        return 1;
    Database &db = store->db();
    // A draw named with --draw must have rows in result. Otherwise the same "no draw" text that
    // other commands give is printed, and 1 is returned.
    if (draw == 0) {
        draw = int(db.scalar(QStringLiteral("SELECT MAX(numsorteo) FROM result")).toLongLong());
    } else if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM result WHERE numsorteo = :n"),
                         {{QStringLiteral("n"), draw}})
                   .toLongLong() == 0) {
        // A draw that was not made: said, as by every command that names one.
        ctx.err << report::text::DrawRecordNoDraw(draw) << "\n";
        return 1;
    }
    // The header is the field list of the result table. Each row reads column i of the statement
    // for field i and formats it with FieldText before CSV quoting.
    const TableDef &t = store::Table(QStringLiteral("result"));
    ctx.out << t.fieldNames().join(QLatin1Char(',')) << "\n";
    Statement st = draw::SelectMembers(db, draw);
    while (st.step()) {
        QStringList cells;
        for (int i = 0; i < int(t.fields.size()); ++i)
            cells << CsvCell(store::FieldText(t.fields[size_t(i)], st.value(i)));
        ctx.out << cells.join(QLatin1Char(',')) << "\n";
    }
    return 0;
}

int cli::CmdIncidents(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return ctx.usage(QStringLiteral("incidents NO ADMITE ARGUMENTOS"));
    auto store = ctx.openStore();
    if (!store)
        return 1;
    // The verdict line is printed first, then the lines of each incident. The command returns 0
    // whatever the verdict.
    const IncidentNotice notice = draw::MuestraAvisoInc(store->db());
    ctx.out << notice.verdict << "\n";
    for (const QString &i : notice.incidents)
        printLines(ctx, i);
    return 0;
}

namespace {

// Builds a line such as "DT 01 SEC 001 MESA A <role> 1 titular". A substitute shows "suplente" and
// its orts in place of "titular".
QString positionText(const VerifiedPosition &p)
{
    return QStringLiteral("DT %1 SEC %2 MESA %3 %4 %5 %6")
        .arg(p.dt, p.sec, p.mesa, roleText(p.role))
        .arg(p.orpv)
        .arg(p.titular ? QStringLiteral("titular")
                       : QStringLiteral("suplente %1").arg(p.orts));
}

// A negative load order stands for an empty position and prints as "nadie".
QString voterText(qint64 ordencarga)
{
    return ordencarga < 0 ? QStringLiteral("nadie") : QString::number(ordencarga);
}

// NoReason gives an empty string, so nothing is appended to the line.
QString reasonText(VerifiedPosition::Reason r)
{
    switch (r) {
    case VerifiedPosition::Missing:
        return QStringLiteral(" (falta el puesto)");
    case VerifiedPosition::NotDrawn:
        return QStringLiteral(" (puesto que el sorteo no dio)");
    case VerifiedPosition::OtherVoter:
        return QStringLiteral(" (no es un sustituto de un sorteo registrado)");
    case VerifiedPosition::CopyDiffers:
        return QStringLiteral(" (su copia en resultbck no es su puesto sorteado)");
    case VerifiedPosition::Twice:
        return QStringLiteral(" (ocupa también otro puesto)");
    case VerifiedPosition::NoReason:
        break;
    }
    return {};
}

// The head shows the draw number and kind, then the public seed or "sorteo ordinario", then the
// moment of the record.
QString recordHead(const DrawProof &p)
{
    QString head = QStringLiteral("Sorteo nº %1 - %2").arg(p.draw).arg(draw::DrawKindText(p.draw));
    head += p.verifiable ? QStringLiteral(" (semilla pública \"%1\", ").arg(p.seed)
                         : QStringLiteral(" (sorteo ordinario, ");
    return head + p.at.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QLatin1Char(')');
}

} // namespace

// Only "--pdf FILE" is accepted. Any exception from registering the commitment is shown through
// the Interaction and returns 1. After registration the audit queue is flushed and the
// fingerprints and counts are printed.
int cli::CmdCommit(CliContext &ctx)
{
    QString pdf;
    for (int i = 0; i < ctx.args.size(); ++i) {
        if (ctx.args[i] == QLatin1String("--pdf") && i + 1 < ctx.args.size())
            pdf = ctx.args[++i];
        else
            return ctx.usage(QStringLiteral("ARGUMENTO DESCONOCIDO PARA commit: ") + ctx.args[i]);
    }
    auto store = ctx.openStore();
    if (!store)
        return 1;
    DrawCommitment c;
    try {
        c = draw::RegisterCommitment(*store);
    } catch (const std::exception &e) {
        store::ShowError(ctx.ui, e);
        return 1;
    }
    store::AuditFlush(store->db(), ctx.ui);
    ctx.out << draw::text::CommitmentTitle() << ": "
            << c.at.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) << "\n"
            << "Huella del censo: " << QString::fromLatin1(c.censusFingerprint.toHex()) << "\n"
            << "Huella de los datos del sorteo: "
            << QString::fromLatin1(c.settingsFingerprint().toHex()) << "\n";
    for (const QString &line : c.counts)
        ctx.out << line << "\n";
    // The commitment is already registered and printed when the PDF is written. Zero pages counts
    // as a failed PDF and returns 1.
    if (!pdf.isEmpty()) {
        const int pages = report::WriteCommitmentPdf(store->db(), ctx.ui, c, pdf);
        if (pages == 0)
            return 1;
        ctx.out << "Páginas: " << pages << "\n"
                << "Fichero: " << QDir::toNativeSeparators(pdf) << "\n";
    }
    return 0;
}

// "--draw N" limits checking to one draw, and 0 means every draw. "--seed" gives the announced
// seed, which each checked record's seed is compared with.
int cli::CmdVerify(CliContext &ctx)
{
    int only = 0;
    QString seed;
    for (int i = 0; i < ctx.args.size(); ++i) {
        const QString &a = ctx.args[i];
        if (a == QLatin1String("--draw") && i + 1 < ctx.args.size()) {
            bool ok = false;
            only = ctx.args[++i].toInt(&ok);
            if (!ok)
                return ctx.usage(QStringLiteral("NÚMERO DE SORTEO NO VÁLIDO: ") + ctx.args[i]);
            // Numbers below 1 are refused with a message saying that the main draw is 1 and
            // reserve draws follow it.
            if (only < 1)
                return ctx.usage(QStringLiteral("NÚMERO DE SORTEO FUERA DE RANGO: %1 (EL "
                                                "SORTEO PRINCIPAL ES EL 1, LOS DE RESERVA "
                                                "LOS SIGUIENTES)")
                                     .arg(ctx.args[i]));
        } else if (a == QLatin1String("--seed") && i + 1 < ctx.args.size()) {
            seed = ctx.args[++i];
            if (draw::TrimSeed(seed).isEmpty())
                return ctx.usage(QStringLiteral("LA SEMILLA DE --seed ESTÁ EN BLANCO"));
        } else {
            return ctx.usage(QStringLiteral("ARGUMENTO DESCONOCIDO PARA verify: ") + a);
        }
    }
    auto store = ctx.openStore();
    if (!store)
        return 1;
    // The check holds three lists. checked holds the records that were repeated and compared.
    // others holds records that cannot be repeated or are not in force. unrecorded holds draw
    // numbers with members and no record in force.
    const DrawRecordCheck check = draw::VerifyDraws(store->db(), only, seed);
    for (const DrawVerification &v : check.checked) {
        const DrawProof &p = v.proof;
        ctx.out << recordHead(p) << "\n";
        if (!v.seedMatches)
            ctx.out << "  LA SEMILLA REGISTRADA NO ES LA ANUNCIADA \"" << draw::TrimSeed(seed)
                    << "\"\n";
        if (!v.oneSeed)
            ctx.out << "  LOS SORTEOS VIGENTES DE ESTA EJECUCIÓN NO TIENEN UNA SOLA SEMILLA NI "
                       "UNA SOLA FECHA\n";
        if (!v.commitment)
            ctx.out << "  SIN COMPROMISO PREVIO: la ejecución no se hizo sobre un censo y unos "
                       "datos fijados antes de la semilla\n";
        else
            ctx.out << "  compromiso previo del "
                    << v.commitment->at.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                    << (v.commitmentBefore ? QStringLiteral(", anterior al sorteo")
                                           : QStringLiteral(", POSTERIOR AL SORTEO"))
                    << (v.commitmentMatches ? QStringLiteral(", coincide con lo registrado")
                                            : QStringLiteral(", NO COINCIDE CON LO REGISTRADO"))
                    << "\n";
        if (!v.censusMatches)
            ctx.out << "  EL CENSO NO ES EL DEL SORTEO: su huella es distinta de la registrada "
                    << QString::fromLatin1(p.censusFingerprint.toHex()) << "\n";
        if (!v.settingsMatch)
            ctx.out << "  LOS DATOS DEL SORTEO (datos generales o mesas) NO SON LOS "
                       "REGISTRADOS\n";
        if (v.resultMatches)
            ctx.out << "  huella del resultado: "
                    << QString::fromLatin1(p.resultFingerprint.toHex()) << " (la registrada)\n";
        else
            ctx.out << "  EL SORTEO REPETIDO NO DA LA HUELLA DEL RESULTADO REGISTRADA "
                    << QString::fromLatin1(p.resultFingerprint.toHex()) << "\n";
        ctx.out << "  coinciden " << v.matching << " de " << v.positions << "\n";
        // A substitution after the draw is reported as information. Every other change is reported
        // as a DIFERENCIA with its reason.
        for (const VerifiedPosition &c : v.changes) {
            const QString now = c.actual < 0 ? QStringLiteral(", falta en la tabla")
                                             : QStringLiteral(", en la tabla ") +
                                                   voterText(c.actual);
            if (c.kind == VerifiedPosition::Substituted)
                ctx.out << "  sustitución posterior al sorteo: " << positionText(c)
                        << ": sorteado " << voterText(c.expected) << now << "\n";
            else
                ctx.out << "  DIFERENCIA: sorteo nº " << p.draw << ", " << positionText(c)
                        << ": sorteado " << voterText(c.expected) << now
                        << reasonText(c.reason) << "\n";
        }
    }
    // These records are listed with their state, or as in force without a public seed, and are not
    // checked.
    for (const DrawProof &p : check.others)
        ctx.out << recordHead(p) << ": "
                << (p.current() ? QStringLiteral("vigente, sin semilla pública: no se puede "
                                                 "repetir")
                                : draw::text::RecordState(p.state) +
                                      (p.stateAt.isValid()
                                           ? p.stateAt.toString(
                                                 QStringLiteral(" (dd/MM/yyyy HH:mm:ss)"))
                                           : QString()))
                << "; no se comprueba\n";
    for (int n : check.unrecorded)
        ctx.out << "DIFERENCIA: el sorteo nº " << n
                << " tiene miembros en la tabla y ningún registro vigente\n";
    // An empty checked list gets an explanatory line, naming the draw when --draw was given.
    if (check.checked.isEmpty())
        ctx.out << (only > 0 ? QStringLiteral("El sorteo nº %1 no es un sorteo verificable "
                                              "registrado.\n")
                                   .arg(only)
                             : QStringLiteral("No hay sorteos verificables registrados.\n"));
    // The exit code comes from check.ok() alone.
    return check.ok() ? 0 : 1;
}
