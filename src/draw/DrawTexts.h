/*
 * Builds, as inline functions returning Spanish text, the messages the draw code shows or stores.
 * These cover the checks before a draw, the incident pieces stored in `inc`, the backup outcome
 * and the verdicts, and the verifiable-draw and commitment notices. They also cover the draw
 * page's line about the next run, the names of record states, the deletion questions and the
 * substitution refusals. Each function only builds a string from its arguments and reads no state,
 * so they may be called in any order.
 */
#pragma once
// The messages of the draw, its draw sets, results and substitutions. "\n" is a line break
// of a message; the incident texts stored in `inc` separate their lines with CR LF.

#include <QString>

namespace draw::text {

// The checks before a draw.
inline QString Limit(int reserveDraws)
{
    // Example: Limit(2) gives "...ES:\n1 PRINCIPAL Y 2 DE RESERVA".
    return QStringLiteral("EL Nº MAXIMO DE SORTEOS INDICADO EN DATOS GENERALES ES:\n"
                          "1 PRINCIPAL Y ") +
           QString::number(reserveDraws) + QStringLiteral(" DE RESERVA");
}
inline QString LimitTitle()
{
    return QStringLiteral("Nº sorteos");
}
inline QString RequirementsTitle()
{
    return QStringLiteral("Carga fichero CENSO");
}
inline QString StartQuestion()
{
    return QStringLiteral("¿ DESEA COMENZAR EL SORTEO ?");
}
inline QString Requirements()
{
    return QStringLiteral("Cumplimente los apartados de MESAS ELECTORALES y REQUISITOS SORTEO");
}
inline QString BadBirthWindow()
{
    return QStringLiteral("LA FECHA DE LAS ELECCIONES Y LAS EDADES DE LOS REQUISITOS NO DAN "
                          "FECHAS DE NACIMIENTO VÁLIDAS.");
}

// Incidents: the head, the sentence of each form and the places.
inline QString IncidentHead(int n, const QString &kindUpper, const QString &dt, const QString &sec,
                            const QString &mesa)
{
    // The same head that IncidentText builds, ending at the colon with no line break. Example:
    // IncidentHead(2, "RESERVAS", "01", "002", "A") gives "SORTEO Nº 2 - RESERVAS DISTRITO 01
    // SECCION 002 MESA A:".
    return QStringLiteral("SORTEO Nº ") + QString::number(n) + QStringLiteral(" - ") + kindUpper +
           QStringLiteral(" DISTRITO ") + dt + QStringLiteral(" SECCION ") + sec +
           QStringLiteral(" MESA ") + mesa + QLatin1Char(':');
}
inline QString NoCandidates()
{
    // Ends in "para las" so that the Places line completes the sentence; NoCandidates is for a
    // role with no candidate at all.
    return QStringLiteral("No existen habitantes censados que cumplan los requisitos para las");
}
inline QString FewCandidates()
{
    // The form for a role with some candidates, but fewer than its places.
    return QStringLiteral("No existen suficientes habitantes censados que cumplan los "
                          "requisitos para las");
}
inline QString Places(int places, char role)
{
    // Example: Places(3, 'P') gives "3 plazas de PRESIDENTE/A"; any other role character reads
    // VOCAL.
    return QString::number(places) + QStringLiteral(" plazas de ") +
           (role == 'P' ? QStringLiteral("PRESIDENTE/A") : QStringLiteral("VOCAL"));
}
// The backup and the verdict.
inline QString BackupPhase()
{
    return QStringLiteral("  Haciendo copia seguridad sorteos ...");
}
inline QString BackupDone(const QString &shownFolder)
{
    // The folder goes on its own line after the message.
    return QStringLiteral("PROCESO FINALIZADO.\nSE HA HECHO UNA COPIA DE LOS RESULTADOS DE "
                          "LOS SORTEOS EN LA CARPETA \n") +
           shownFolder;
}
inline QString BackupFailed(const QString &shownFolder)
{
    // Unlike BackupDone, the folder follows on the same line and is followed by the instruction to
    // copy by hand.
    return QStringLiteral("PROCESO FINALIZADO.\nSE INTENTO REALIZAR SIN EXITO UNA COPIA DE "
                          "SEGURIDAD CON\nLOS RESULTADOS DE LOS SORTEOS EN LA CARPETA ") +
           shownFolder + QStringLiteral(". HAGA UNA COPIA ANTES DE CONTINUAR. \n");
}
inline QString NotEnoughMembers()
{
    // Ends by announcing the incident list that is shown next.
    return QStringLiteral("EL SORTEO NO HA PODIDO SER REALIZADO POR NO EXISTIR SUFICIENTES\n"
                          "MIEMBROS QUE CUMPLAN LOS REQUISITOS DE PRESIDENTES O VOCALES\n"
                          "EN UNA O VARIAS DE LAS MESAS.\n\n"
                          "A continuación se muestran las incidencias detectadas...");
}
inline QString InterruptedRunFinished()
{
    return QStringLiteral("EL ÚLTIMO SORTEO SE INTERRUMPIÓ DESPUÉS DE GUARDAR SUS "
                          "RESULTADOS.\nSE TERMINA AHORA: COPIA DE SEGURIDAD Y "
                          "COMPROBACIÓN DE LAS INCIDENCIAS.");
}
inline QString NoIncidents()
{
    // The verdict MuestraAvisoInc picks when `inc` is empty; Invalid is picked when it holds any
    // row.
    return QStringLiteral("No se han producido incidencias durante los Sorteos");
}
inline QString Invalid()
{
    return QStringLiteral("EL SORTEO NO TIENE VALIDEZ. Se han producido incidencias.\n"
                          "¡¡ Corrija las incidencias y repita el Sorteo. !!");
}

// The verifiable draw.
inline QString VerifiableTitle()
{
    return QStringLiteral("Sorteo verificable");
}
inline QString SeedMissing()
{
    // Names both places a seed can come from: the general data and the command's --seed option.
    return QStringLiteral("EL SORTEO VERIFICABLE NECESITA UNA SEMILLA PÚBLICA.\n"
                          "Escríbala en los datos generales (\"Semilla pública\") o en la "
                          "orden draw --seed.");
}
// The commitment before the seed.
inline QString CommitmentTitle()
{
    return QStringLiteral("Compromiso previo del sorteo");
}
inline QString OpCommitment()
{
    return QStringLiteral("el compromiso previo del sorteo");
}
inline QString AuditCommitment()
{
    return QStringLiteral("COMPROMISO PREVIO DEL SORTEO");
}
inline QString CommitmentRefused(const QString &why)
{
    // `why` follows on a new line after the refusal.
    return QStringLiteral("NO SE PUEDE REGISTRAR EL COMPROMISO PREVIO: EL SORTEO NO SE PODRÍA "
                          "HACER AHORA.\n") +
           why;
}
inline QString CommitmentCount(const QString &key, const QString &value)
{
    return key + QStringLiteral(": ") + value;
}
inline QString CommitmentStation(const QString &dt, const QString &sec, const QString &mesa,
                                 int presidents, int vocales)
{
    // The multi-argument arg fills %1 to %3 in one pass; the two counts then fill %4 and %5.
    // Example: ("01", "002", "A", 12, 40) gives "mesa 01 002 A: candidatos a presidente 12, a
    // vocal 40".
    return QStringLiteral("mesa %1 %2 %3: candidatos a presidente %4, a vocal %5")
        .arg(dt, sec, mesa)
        .arg(presidents)
        .arg(vocales);
}
inline QString CommitmentLogHead(qint64 number, const QString &hash)
{
    // Example: (7, "ab12") gives "nº 7, huella ab12".
    return QStringLiteral("nº %1, huella %2").arg(number).arg(hash);
}
inline QString CommitmentMissing()
{
    return QStringLiteral("EL SORTEO VERIFICABLE NECESITA UN COMPROMISO PREVIO.\n"
                          "Registre el compromiso previo (botón \"Compromiso previo\" de la "
                          "página del sorteo, u orden commit), léalo o publíquelo, y solo "
                          "entonces saque y anuncie la semilla.");
}
// `what`: the parts that changed, joined ("EL CENSO, LAS MESAS").
inline QString CommitmentChanged(const QString &at, const QString &what)
{
    // `at` and `what` are filled in one pass. Example: what "EL CENSO, LAS MESAS" reads "...HAN
    // CAMBIADO: EL CENSO, LAS MESAS."
    return QStringLiteral("DESDE EL COMPROMISO PREVIO DEL %1 HAN CAMBIADO: %2.\n"
                          "El sorteo verificable no se puede hacer sobre otros datos que los "
                          "del compromiso. Registre un compromiso nuevo y anuncie después una "
                          "semilla nueva.")
        .arg(at, what);
}
inline QString ChangedCensus()
{
    // These three are the parts joined into CommitmentChanged's and NextRunChanged's `what`.
    return QStringLiteral("EL CENSO");
}
inline QString ChangedGeneral()
{
    return QStringLiteral("LOS DATOS GENERALES");
}
inline QString ChangedStations()
{
    return QStringLiteral("LAS MESAS");
}

// What the draw page says, before "INICIAR SORTEO", of the next run.
inline QString NextRunOrdinary()
{
    // These five texts cover the states of the next run: ordinary, verifiable without a seed,
    // without a commitment, with changed data, or ready.
    return QStringLiteral("Sorteo ordinario: números aleatorios del sistema. No se podrá "
                          "repetir ni verificar.");
}
inline QString NextRunNoSeed()
{
    return QStringLiteral("Sorteo verificable SIN SEMILLA PÚBLICA: escríbala en los datos "
                          "generales. No se podrá iniciar.");
}
inline QString NextRunNoCommitment(const QString &seed)
{
    // The seed is shown in double quotes as typed.
    return QStringLiteral("Sorteo verificable con la semilla \"%1\", SIN COMPROMISO PREVIO: "
                          "regístrelo antes de sacar la semilla. No se podrá iniciar.")
        .arg(seed);
}
inline QString NextRunChanged(const QString &seed, const QString &at, const QString &what)
{
    // Seed, commitment time and changed parts fill %1 to %3 in one pass.
    return QStringLiteral("Sorteo verificable con la semilla \"%1\": desde el compromiso "
                          "previo del %2 HAN CAMBIADO %3. No se podrá iniciar.")
        .arg(seed, at, what);
}
inline QString NextRunReady(const QString &seed, const QString &at, const QString &census)
{
    return QStringLiteral("SORTEO VERIFICABLE con la semilla \"%1\".\nCompromiso previo del "
                          "%2, huella del censo %3.")
        .arg(seed, at, census);
}
inline QString CommitmentDone(const QString &at, const QString &census, const QString &pdf)
{
    // Three lines after the heading: the census fingerprint, then the sheet's path on its own
    // line.
    return QStringLiteral("COMPROMISO PREVIO REGISTRADO el %1.\nHuella del censo: %2\n"
                          "Hoja para leer o publicar antes de sacar la semilla:\n%3")
        .arg(at, census, pdf);
}

// The state of a row of the draw record (store/DrawRecordTable.h), as `verify` and the acta
// say it.
inline QString RecordState(const QString &state)
{
    // Maps the four state keys of the draw record table to their wording. Any other value is shown
    // with its raw text, for example "x" gives estado desconocido "x".
    if (state == QLatin1String("current"))
        return QStringLiteral("vigente");
    if (state == QLatin1String("annulled"))
        return QStringLiteral("anulado: la ejecución terminó con incidencias y sus sorteos se "
                              "descartaron");
    if (state == QLatin1String("deleted"))
        return QStringLiteral("borrado: sus miembros se borraron después");
    if (state == QLatin1String("superseded"))
        return QStringLiteral("superado: después se cargó un censo nuevo o se hizo otro sorteo "
                              "con ese número");
    return QStringLiteral("estado desconocido \"%1\"").arg(state);
}

// Kinds of draw and the role names.
inline QString Principal()
{
    return QStringLiteral("principal");
}
inline QString Reservas()
{
    return QStringLiteral("reservas");
}
inline QString President()
{
    return QStringLiteral("PRESIDENTE/A");
}
inline QString Vocal()
{
    return QStringLiteral("VOCAL");
}

// Draw sets.
inline QString DrawEntry(int n)
{
    // The kind is padded with a space on each side, so DrawEntry(1) gives "SORTEO Nº 1 -
    // principal " with two spaces after the dash; DrawKindText gives the bare word.
    return QStringLiteral("SORTEO Nº ") + QString::number(n) + QStringLiteral(" - ") +
           (n == 1 ? QStringLiteral(" principal ") : QStringLiteral(" reservas "));
}
inline QString DeleteTitle()
{
    return QStringLiteral("Borrado de sorteos");
}
inline QString DeleteFirst()
{
    // BorrarSorteos asks this first and then DeleteAgain, both under DeleteTitle; either answer of
    // no stops the deletion.
    return QStringLiteral("** ANTENCION **\n\n¿ ESTA SEGURO QUE DESEA BORRAR TODOS LOS\n"
                          "   SORTEOS REALIZADOS ?");
}
inline QString DeleteAgain()
{
    return QStringLiteral("** CONFIRME NUEVAMENTE **\n\n¿ ESTA SEGURO QUE DESEA BORRAR TODOS "
                          "LOS\n   SORTEOS REALIZADOS ?");
}

// Substitution and recovery.
inline QString NoReserveTitle()
{
    return QStringLiteral("No hay sorteos auxiliares");
}
inline QString NoReserve()
{
    // The main draw is number 1 and the auxiliary draws named here are 2 and 3.
    return QStringLiteral("** NO HAY SORTEOS AUXILIARES **\n\nPara poder sustituir a un "
                          "elector en el sorteo principal (nº 1), antes debe generar\n"
                          "sorteos auxiliares (nº 2 y 3).");
}
inline QString SubstituteTitle()
{
    return QStringLiteral("Sustituir elector");
}
inline QString NoCandidatesLeft()
{
    return QStringLiteral("** NO QUEDAN ELECTORES EN SORTEOS AUXILIARES **");
}
inline QString MoveTitle()
{
    return QStringLiteral("Trasladar elector");
}
inline QString MoveRefused()
{
    return QStringLiteral("NO PUEDE TRASLADAR DE SORTEO A ESTE ELECTOR PORQUE YA EXISTE EN EL "
                          "SORTEO PRINCIPAL.");
}
inline QString RecoverTitle()
{
    return QStringLiteral("Recuperar elector");
}
inline QString RecoverRefused()
{
    return QStringLiteral("NO PUEDE RECUPERAR A ESTE ELECTOR PORQUE YA EXISTE EN EL SORTEO "
                          "PRINCIPAL.");
}
inline QString RecoverInReserve(int draw)
{
    return QStringLiteral("NO PUEDE RECUPERAR A ESTE ELECTOR PORQUE YA EXISTE EN EL SORTEO DE "
                          "RESERVA Nº %1: PARA LLEVARLO AL SORTEO PRINCIPAL, SUSTITÚYALO.")
        .arg(draw);
}
// The rows asked about were changed by another program before the change was written.
inline QString ChangedMeanwhile()
{
    // For rows that another program changed between the question and the write; it states that
    // nothing was changed.
    return QStringLiteral("LOS MIEMBROS DEL SORTEO HAN CAMBIADO MIENTRAS SE PREGUNTABA (OTRO "
                          "PROGRAMA TRABAJA EN LA CARPETA).\nNO SE HA HECHO NINGÚN CAMBIO: "
                          "VUELVA A ELEGIR AL ELECTOR.");
}
inline QString RecoverWarning()
{
    // Restricts recovery to undoing a wrong substitution from a reserve draw.
    return QStringLiteral("ATENCION:\n\nESTA OPCION SOLO DEBE SER UTILIZADA EN CASO DE HABER "
                          "SUSTITUIDO\nERRONEAMENTE UN ELECTOR POR OTRO DEL SORTEO DEL "
                          "RESERVA.");
}
// The question of both windows: the main member, his position, the member who takes it and
// the draw that member comes from.
inline QString ReplaceQuestion(const QString &mainName, const QString &cargo,
                               const QString &otherName, int otherDraw)
{
    // Five lines: the main member's name, the position, "por:", the other member's name and the
    // draw number. The text ends with a line break after "?".
    return QStringLiteral("¿ Desea sustituir en el sorteo principal a:\n") + mainName +
           QStringLiteral("\nperteneciente al ") + cargo + QStringLiteral("\npor: \n") +
           otherName + QStringLiteral("\nperteneciente al sorteo nº ") +
           QString::number(otherDraw) + QStringLiteral(" ?\n");
}
inline QString NoMember()
{
    return QStringLiteral("NO EXISTE EN EL SORTEO PRINCIPAL NINGÚN MIEMBRO EN ESA POSICIÓN.");
}
inline QString NoReserveMember()
{
    return QStringLiteral("NO EXISTE ESE ELECTOR ENTRE LOS CANDIDATOS DE LOS SORTEOS "
                          "AUXILIARES DE LA MESA Y EL CARGO.");
}
inline QString NoKeptMember()
{
    return QStringLiteral("NO EXISTE ESE ELECTOR ENTRE LOS GUARDADOS DE LA MESA Y EL CARGO.");
}
inline QString NoProposed()
{
    // Ends with a colon so that a list of candidates can follow; --from-draw and --ordencarga name
    // the command options for choosing one.
    return QStringLiteral("NO HAY EN EL SORTEO 2 UN ELECTOR CON EL MISMO CARGO, CONDICIÓN Y "
                          "ORDEN. ELIJA UNO DE LOS CANDIDATOS CON --from-draw Y --ordencarga:");
}

// Outcome in the operation log of a run that lacked members (it is discarded).
inline QString AuditDiscarded()
{
    // The log outcome of a run that lacked members for some station, whose draws are discarded.
    return QStringLiteral("DESCARTADO: faltan miembros en alguna mesa (incidencias)");
}

} // namespace draw::text
