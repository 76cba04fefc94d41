/*
 * Checks that CopiaCriterios empties the destination and then copies every source row into it
 * field by field by position, whatever the columns are called. It also checks that copying an
 * empty table leaves the destination empty.
 */
#include "framework/forms/CopiaCriterios.h"
#include "framework/search/TF_FiltroGlobal2.h"
#include "platform/data/MemoryDataSet.h"

#include <gtest/gtest.h>

using platform::data::MemoryDataSet;

TEST(CopiaCriterios, CopiesEveryRowByPositionIntoAnEmptiedTable) {
    MemoryDataSet origem;
    // Gives the source the five criteria fields of the filter dialog.
    TF_FiltroGlobal2::defineCriteriaFields(origem);
    origem.open();
    const QStringList rows[] = {{"E", "NOME", "IGUAL A", "Caneta", ""},
                                {"OU", "VALOR", "ENTRE", "1", "3"}};
    for (const QStringList& r : rows) {
        origem.append();
        for (int i = 0; i < 5; ++i)
            origem.field(i).setValue(r[i]);
        origem.post();
    }
    // The destination names its columns differently: only the positions count.
    MemoryDataSet destino;
    for (const char* n : {"A", "B", "C", "D", "E"})
        destino.addField(QString::fromUtf8(n), platform::data::FieldType::String, 40);
    destino.open();
    // An old row, to show that the copy replaces the destination's rows rather than adding to
    // them.
    destino.append();
    destino.field(0).setValue(QStringLiteral("velho"));
    destino.post();

    CopiaCriterios(destino, origem);
    // The copy walks the source to its end and leaves it there.
    EXPECT_TRUE(origem.eof());
    ASSERT_EQ(destino.recordCount(), 2);
    destino.first();
    for (const QStringList& r : rows) {
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(destino.field(i).asString(), r[i]);
        destino.next();
    }
    // Copying an empty table back empties the destination.
    MemoryDataSet vazio;
    TF_FiltroGlobal2::defineCriteriaFields(vazio);
    vazio.open();
    CopiaCriterios(destino, vazio);
    EXPECT_EQ(destino.recordCount(), 0);
}
