// Census commands: load-census, stations.
#include "cli/Commands.h"

#include "census/CensusLoader.h"
#include "stations/Stations.h"
#include "store/Store.h"

// The first argument without "--" becomes the CER file, and --cere takes the argument after it as
// the CERE file and sets loadCere. A second bare argument, or any other option, is a usage error.
// For example, "a.txt b.txt" rejects b.txt.
int cli::CmdLoadCensus(CliContext &ctx)
{
    CensusLoadRequest request;
    for (int i = 0; i < ctx.args.size(); ++i) {
        const QString &a = ctx.args.at(i);
        if (a == QLatin1String("--cere")) {
            if (i + 1 >= ctx.args.size())
                return ctx.usage(QStringLiteral("FALTA EL FICHERO DESPUÉS DE --cere"));
            request.cerePath = ctx.args.at(++i);
            request.loadCere = true;
        } else if (!a.startsWith(QLatin1String("--")) && request.cerPath.isEmpty()) {
            request.cerPath = a;
        } else {
            return ctx.usage(QStringLiteral("ARGUMENTO DESCONOCIDO PARA load-census: ") + a);
        }
    }
    // A line that gives only "--cere X" still lacks the CER file and stops here.
    if (request.cerPath.isEmpty())
        return ctx.usage(QStringLiteral("FALTA EL FICHERO C.E.R.: load-census FICHERO_CER "
                                        "[--cere FICHERO_CERE]"));
    auto store = ctx.openStore();
    if (!store)
        return 1;
    CliProgress progress(ctx.err);
    CensusLoader loader(*store, ctx.ui, progress);
    // run reports through started whether the load began. When it did not, the command returns 1
    // and prints no counts.
    bool started = false;
    const CensusLoadResult r = loader.run(request, &started);
    if (!started)
        return 1;
    // What the tables hold, and only when the new census is in place.
    if (r.replaced)
        ctx.out << "Electores cargados: " << r.rows << "\nMesas: " << r.stations << "\n";
    // failed gives 1 even when the counts of a replaced census were already printed.
    return r.failed ? 1 : 0;
}

// Only --csv is accepted. The station rows are printed either as CSV under a header or as aligned
// columns, followed by a count.
int cli::CmdStations(CliContext &ctx)
{
    bool csv = false;
    for (const QString &a : ctx.args) {
        if (a == QLatin1String("--csv"))
            csv = true;
        else
            return ctx.usage(QStringLiteral("ARGUMENTO DESCONOCIDO PARA stations: ") + a);
    }
    auto store = ctx.openStore();
    if (!store)
        return 1;
    const QList<StationRow> rows = stations::ReadStations(store->db());
    if (csv)
        ctx.out << "DT,SEC,MESA,PRESI,PRESI_S,VOCAL,VOCAL_S,NUMELECTORES\n";
    else
        ctx.out << "DT  SEC   MESA  PRESI PRESI_S VOCAL VOCAL_S NUMELECTORES\n";
    for (const StationRow &r : rows) {
        // The eight cells follow the order of both headers, so index 0 is DT and index 7 is
        // NUMELECTORES.
        const QStringList cells = {r.dt,
                                   r.sec,
                                   r.mesa,
                                   r.presi.toString(),
                                   r.presiS.toString(),
                                   r.vocal.toString(),
                                   r.vocalS.toString(),
                                   r.numElectores.toString()};
        if (csv) {
            QStringList quoted;
            for (const QString &c : cells)
                quoted << CsvCell(c);
            ctx.out << quoted.join(QLatin1Char(',')) << "\n";
        } else {
            // The widths match the plain header. "DT  " takes 4 characters, SEC and MESA take 6
            // each and are left-aligned, and the numbers are right-aligned under their titles, 5,
            // 8, 6, 8 and 13 wide.
            ctx.out << cells[0].leftJustified(4) << cells[1].leftJustified(6)
                    << cells[2].leftJustified(6) << cells[3].rightJustified(5)
                    << cells[4].rightJustified(8) << cells[5].rightJustified(6)
                    << cells[6].rightJustified(8) << cells[7].rightJustified(13) << "\n";
        }
    }
    // The count line is left out of CSV output, so that output holds only the header and data
    // rows.
    if (!csv)
        ctx.out << "Mesas: " << rows.size() << "\n";
    return 0;
}
