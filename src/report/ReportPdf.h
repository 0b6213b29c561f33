#pragma once
// A report written as a PDF file: one PDF page per report page, A4 in the report's
// orientation, the report's name as the document title.

#include <QString>
#include <functional>

class ReportLayout;

namespace report {

// Runs the layout to its end, painting each page as soon as it is finished, and writes `file`
// through a temporary file that replaces it only when every page is written: a failed or
// stopped run leaves the file as it was. `proceed` (optional) is asked between pages; false
// stops the run. Returns false with a Spanish `error` naming the file when it cannot be
// written or the run was stopped.
bool WritePdf(ReportLayout &layout, const QString &file, QString *error,
              const std::function<bool(int pages)> &proceed = {});

} // namespace report
