#pragma once
// A group of rows that share the value of one field. When the value changes the group's footer
// prints for the rows that end (with the last of them) and its header for the rows that start.

#include "report/ReportBand.h"

#include <optional>

struct ReportGroup
{
    QString field;
    bool newPage = false;      // the group starts on a new page
    bool repeatHeader = false; // the header prints at the top of every page of the group
    std::optional<ReportBand> header;
    std::optional<ReportBand> footer;
};
