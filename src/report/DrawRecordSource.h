#pragma once
// The rows of the record of a draw (report/DrawRecordReport.h): its incidents, one per row in
// the field "INC"; one row "Ninguna." when the run had none.

#include "draw/DrawRecord.h"
#include "report/ReportSheet.h"

class DrawRecordSource : public report::sheet::LinesSource
{
public:
    explicit DrawRecordSource(const DrawRecord &record)
        : LinesSource(QStringLiteral("INC"), record.incidents.isEmpty()
                                                 ? QStringList{QStringLiteral("Ninguna.")}
                                                 : record.incidents)
    {
    }
};
