#pragma once

#include <QString>

// The companies, branch row, accounts and accounting histories that the ICMS history tests
// share, in process and end to end: company 901 is a branch of 900, 902 is unrelated (the
// companies 900 and 902 are inserted here, 901 by the suite).
QString icmsChartSql();
