#pragma once
// One pass over the rows: groups (outermost first), the detail band printed once per row, and
// the final band after the last row. The final band's sub-listings each start on a new page and
// run through all the rows again from the first.

#include "report/ReportGroup.h"

#include <vector>

struct ReportListing
{
    std::vector<ReportGroup> groups;
    ReportBand detail;
    std::optional<ReportBand> final;
    std::vector<ReportListing> subListings;
};
