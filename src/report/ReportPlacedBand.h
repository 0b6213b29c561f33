#pragma once
// A band laid out on a page: which band, for which row, at which height (millimetres from the
// top margin). A repeated header does not count as body of the page.

struct ReportBand;

struct ReportPlacedBand
{
    const ReportBand *band = nullptr;
    int row = -1;
    double yMm = 0;
    bool repeated = false;
};
