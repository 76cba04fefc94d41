#pragma once

#include "tests/support/LibrarySuite.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>

namespace platform::data {
class Query;
}

// The library fixture as the listing sees it: the session company 901, without a logo at the
// start of every test, and a table of four rows to list (listing_row: codigo integer, nome
// varchar, valor numeric, emissao timestamp, obs varchar).
class ListingSuite : public testsupport::LibrarySuite {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // An open query over every row of listing_row, ordered by codigo.
    static std::unique_ptr<platform::data::Query> openRows();
    // Stores the picture as company 901's logo; a null picture removes the logo.
    static void setLogo(const QImage& picture);
    // A file in the build folder's listing-output, removed first.
    static QString scratchFile(const QString& name) {
        return UiDriver::scratchFile(QStringLiteral("listing-output"), name);
    }
    // Output of a poppler tool (pdftotext, pdfinfo) on a file.
    static QString runTool(const QString& program, const QStringList& arguments);
};
