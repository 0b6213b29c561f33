#pragma once
// The commands of the command line, one function each.

#include "cli/CliContext.h"

namespace cli {

int CmdInit(CliContext &ctx);
int CmdGeneral(CliContext &ctx);
int CmdStatus(CliContext &ctx);
int CmdLoadCensus(CliContext &ctx);
int CmdStations(CliContext &ctx);
int CmdDraw(CliContext &ctx);
int CmdDraws(CliContext &ctx);
int CmdVerify(CliContext &ctx);
int CmdCommit(CliContext &ctx);
int CmdDeleteDraws(CliContext &ctx);
int CmdSubstitute(CliContext &ctx);
int CmdRecover(CliContext &ctx);
int CmdResults(CliContext &ctx);
int CmdIncidents(CliContext &ctx);
int CmdReport(CliContext &ctx);
int CmdLoadList(CliContext &ctx);
int CmdList(CliContext &ctx);
int CmdDocuments(CliContext &ctx);
int CmdMaintain(CliContext &ctx);
int CmdAudit(CliContext &ctx);
int CmdDrawRecord(CliContext &ctx);

// The access key: 0 when the command may run (the key given is right, or the folder has no
// key yet: said on standard error), else the exit code (1) after the message.
int CheckAccess(CliContext &ctx);
// A new key from SORTEO_MESAS_CLAVE_NUEVA, else SORTEO_MESAS_CLAVE (unless the caller cleared
// it), or typed twice on the terminal: 0 and the key, or 1 after the message (blank, longer
// than six characters, not confirmed, no terminal).
int NewKeyFromUser(CliContext &ctx, QString *key);

} // namespace cli
