#pragma once
// What the record of a draw ("Acta del sorteo") states, read from the folder: the election and
// the draw's settings from the general data, the mode and seed of the draw, the commitment
// before the seed (its time and fingerprints), the census and result fingerprints, the counts of stations, places and members, the incidents and the
// substitutions made since.

#include <QString>
#include <QStringList>

class Database;

struct DrawRecord
{
    int draw = 0;
    bool exists = false;     // the draw has members in `result`
    QString drawDate;        // FECHASORTEO of its members, as stored
    QString drawTime;        // HORASORTEO of its members
    QString election;        // TIPOELECCIONES_LARGO (or TIPOELECCIONES)
    QString electionDate;    // dd/mm/yyyy
    QString municipality;    // the town hall: NOMBREAYTO, MUNICIPIOAYTO (PROVINCIAAYTO)
    QString junta;           // JUNTADE
    QStringList settings;    // "clave: valor" lines: ages, education, reserve draws, CERE
    bool verifiable = false; // the draw was made from a public seed
    QString seed;            // the public seed (verifiable draws)
    QString censusFingerprint; // recorded with the draw; empty when none was recorded
    QString resultFingerprint; // of the members of the draw as they stand now
    QString drawnResultFingerprint; // recorded when the draw was made; empty when none was
    QString commitmentAt;             // dd/mm/yyyy h:mm:ss of the run's commitment; empty: none
    QString commitmentCensus;         // its fingerprints, hex
    QString commitmentSettings;
    QString commitmentLogHead;        // the operation log's last entry when it was registered
    qint64 stations = 0;
    qint64 places = 0;  // places to fill per draw (presidents, vocales and their substitutes)
    qint64 members = 0; // members the draw appointed
    qint64 substitutions = 0;
    QStringList incidents; // of the last run (`inc`)
    QString mayor;         // NOMBREALCALDE
    QString secretary;     // NOMBRESECRETARIO
};

namespace draw {

DrawRecord ReadDrawRecord(Database &db, int draw);

} // namespace draw
