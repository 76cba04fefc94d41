#pragma once

#include "platform/report/LaidOutDocument.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

namespace platform::report {

// Lays the report out over all rows of the source, from its first row.
//
// Pagination: each page opens with the page header and the column header and closes with the
// page footer at the foot of the printable area. A detail or summary band that does not fit
// the space left moves whole to the next page. A band taller than a whole page's free space
// (a very long memo) is split between text lines over as many pages as it needs, so no text
// is ever cut; its fixed elements print on the first of those pages.
//
// A field in a band other than the detail reads the source's current row: in the page header
// and footer the first row printed on that page, in the summary nothing (the rows are past).
//
// Throws ReportError for a field that names no column of the source, or when the header and
// footer bands leave no room on the page.
LaidOutDocument layout(const Report& report, RowSource& rows);

} // namespace platform::report
