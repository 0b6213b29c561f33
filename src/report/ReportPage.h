#pragma once
// One page of a laid-out report: its bands from top to bottom.

#include "report/ReportPlacedBand.h"

#include <vector>

struct ReportPage
{
    std::vector<ReportPlacedBand> bands;
};
