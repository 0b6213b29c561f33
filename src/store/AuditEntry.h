#pragma once
// One entry of the folder's operation log (store/AuditLog.h): what was done, when, on which
// computer, with which data and outcome, chained to the entry before it by its hash.

#include <QString>
#include <QStringList>

struct AuditEntry
{
    qint64 number = 0;    // 1, 2, ... in the order the entries reached the log; 0 while queued
    QString moment;       // local time with its offset, ISO 8601 ("2027-05-12T10:03:11+02:00")
    QString computer;     // the computer's host name
    QString operation;    // "CARGA DEL CENSO", "SORTEO", ...
    QStringList data;     // "clave: valor" lines
    QString outcome;      // "HECHO", "FALLIDO: ...", ...
    QString previous;     // hash of the entry before (64 zeros for the first)
    QString hash;         // SHA-256, hex, of the fixed text form (store::AuditText)
};
