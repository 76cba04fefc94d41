#pragma once

#include "tests/accounting/journal/JournalSuite.h"

#include <functional>

class TF_ItemLancamento;

// The journal suites with the item editor's data (ItemEditorFixture.h) and the library's search
// dialog.
class ItemEditorSuite : public JournalSuite {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    enum class Operation { New, Alter, Consult };
    // Runs the item editor on the browser's items as the header editor does (created with the
    // header editor as owner, published in F_ItemLancamento, released afterwards) and `steps`
    // while it is up. An editor the steps leave open is left without saving.
    static void withItemEditor(Browser& b, Operation op,
                               const std::function<void(TF_ItemLancamento&)>& steps);
    // Runs `steps` once the item editor that the header editor opens is up (whenVisible).
    static void whenItemEditorShown(std::function<void(TF_ItemLancamento&)> steps);
    // Runs `steps` with the search dialog once it is up and tells whether it came up; the
    // steps end it. Anything that should open it is called by `open`.
    static bool withSearch(const std::function<void()>& open, const std::function<void()>& steps);
    // The values of a column of the search dialog's rows, in order.
    static QStringList searchColumn(const QString& field);
    // Accepts the search dialog's row whose `field` is `value`.
    static void acceptSearchRow(const QString& field, const QString& value);
};
