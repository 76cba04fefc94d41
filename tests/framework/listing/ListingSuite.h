#pragma once

#include "tests/support/TestDatabase.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform::data {
class DataSource;
class Query;
} // namespace platform::data
namespace platform::ui {
class Application;
}

// A library after DBSync as the listing sees it: the application object, "Data_Base" attached
// to the suite's connection, the session company 901 and a table of four rows to list
// (listing_row: codigo integer, nome varchar, valor numeric, emissao timestamp, obs varchar).
class ListingSuite : public testsupport::DatabaseSuite {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static void run(const QString& sql) { testsupport::exec(s_conn, sql); }

    // An open query over every row of listing_row, ordered by codigo.
    static std::unique_ptr<platform::data::Query> openRows();
    // Stores the picture as company 901's logo; a null picture removes the logo.
    static void setLogo(const QImage& picture);
    // Runs `steps` once the next modal loop is running.
    static void whenShown(std::function<void()> steps);
    // A file in the build folder's scratch area, removed first.
    static QString scratchFile(const QString& name);
    // Output of a poppler tool (pdftotext, pdfinfo) on a file.
    static QString runTool(const QString& program, const QStringList& arguments);

    static platform::ui::Application* s_application;
};
