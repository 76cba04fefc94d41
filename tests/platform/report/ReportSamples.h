#pragma once

#include <QString>
#include <QStringList>

#include "platform/report/Report.h"
#include "platform/report/VectorRowSource.h"

namespace reporttest {

// The posting inconsistency list: A4 portrait, header with title, company and period lines and
// column titles, a detail whose error text grows, a footer with issue date and page number.
platform::report::Report inconsistencyReport();

// Rows with the columns the inconsistency report prints; every third row carries longText as
// its error text.
platform::report::VectorRowSource inconsistencyRows(int count, const QString& longText);

// An error text of more than 250 characters, with accents.
QString longErrorText();

// Runs a command-line tool and returns its standard output; fails the test when it does not
// run or exits with an error.
QString runTool(const QString& program, const QStringList& arguments);

// Whitespace runs collapsed to one blank, so that text from pdftotext compares by words.
QString simplified(const QString& text);

} // namespace reporttest
