#pragma once

#include <QObject>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>

class ItemEditorCalls;
class QString;

namespace platform::data {
class DataSet;
class DataSource;
class Query;
class UpdateSql;
} // namespace platform::data
namespace platform::ui {
class DBGrid;
class FormTranslation;
struct CellStyle;
} // namespace platform::ui

// The company and the branch key chosen in the journal browser when an item asks for them:
// "Codigo Empresa" of the company list and ID_FILIAL of the branch list, null when the list
// has no current row.
struct EntryChoice {
    QVariant company;
    QVariant branch;
};

// What the journal browser and its three editors share of one journal screen: the items of the
// current header with their write statements, the period's totals, the balance of one entry and
// the default branch of a new item, with the record rules of the items (the defaults of a new
// item, the checks before an item is written, the refusal to delete an item of an integration
// entry). The editors keep no data of their own: they bind to these data sources and to the
// header's, and edit the records in place.
//
// A plain object, owned by the browser as its child, so that the browser's form still finds
// every data set by its name. It is handed the header data set (the browser's MainTable, on
// which the browse base searches, filters and sorts), the translation table whose captions its
// refusals show, and where to read the company and branch chosen at the moment (choice); it
// knows nothing else of the browser.
class JournalEntrySession : public QObject {
    Q_OBJECT
public:
    using ChoiceSource = std::function<EntryChoice()>;

    JournalEntrySession(platform::data::Query& header, platform::data::DataSource& headerSource,
                        const platform::ui::FormTranslation* captions, ChoiceSource choice,
                        QObject* parent);
    ~JournalEntrySession() override;

    // ALTERAR_LANCAMENTO_CONTABIL of the session user's employee row (the browser reads it at
    // each showing); not 0: entries of generated origins may be altered.
    int permite_alterar = 0;
    // 1: the unified chart of accounts, whose accounts restrict the cost objects through their
    // apportionment rows (the browser reads it at each showing).
    int plano_contas_unificado = 0;

    // --- data sets ----------------------------------------------------------------------
    platform::data::Query* Q_Lancamento = nullptr;
    platform::data::DataSource* DS_Lancamento = nullptr;
    platform::data::UpdateSql* UpdateSQL1 = nullptr;
    platform::data::Query* Q_Diferenca = nullptr;
    platform::data::DataSource* DS_Diferenca = nullptr;
    platform::data::Query* Q_VerificaDiferenca = nullptr;
    platform::data::Query* Q_FilialDefault = nullptr;

    // --- the header -------------------------------------------------------------------------
    platform::data::Query& header() const { return m_header; }
    platform::data::DataSource& headerSource() const { return m_headerSource; }
    // ID_LANCAMENTO_CONTABIL and "Código Empresa" of the current header.
    QVariant headerKey() const;
    QVariant headerCompany() const;
    // "Origem" of the current header; manual (0) while the list is closed or has no current row.
    int headerOrigin() const;
    // Origin 0, or any origin but 99 for a user who may alter generated entries.
    bool mayAlter(int origin) const;

    // --- operations of the editors ----------------------------------------------------------
    const platform::ui::FormTranslation* captions() const { return m_captions; }
    EntryChoice choice() const { return m_choice(); }
    // The branch a new item starts with: what Q_FilialDefault finds for the company and branch
    // key chosen (company 0 and branch 0 when none is chosen).
    qint64 defaultBranch(const EntryChoice& chosen);
    // Reads the items of the current header again.
    void reopenItems();
    // Reads the totals again with the parameters of the last search; totals never searched
    // stay closed.
    void reopenTotals();
    // Whether the items stored for the entry do not balance (Q_VerificaDiferenca): a balance
    // that rounds to 0,00 is a balanced entry, and so is one without items.
    bool unbalanced(const QVariant& entryKey);

    // The colours of a cell of an item grid over Q_Lancamento (the browser's and the header
    // editor's): white text on the selected cell while its grid has the focus, otherwise red
    // for a debit and blue for a credit, the rest of the selected row included; any other type
    // keeps the grid's own.
    void colourItemCell(const platform::ui::DBGrid& grid, int row, int column,
                        platform::ui::CellStyle& style) const;

    // The item editor open while an item is inserted or posted (nullptr when none). The
    // editor attaches itself for the length of its action and detaches before it goes.
    void setItemEditor(ItemEditorCalls* editor) { m_itemEditor = editor; }
    ItemEditorCalls* itemEditor() const { return m_itemEditor; }

    // Sets the display format of the fields of those names that the data set has.
    static void setFormats(platform::data::DataSet& d, std::initializer_list<const char*> names,
                           const QString& format);

    // --- handlers -----------------------------------------------------------------------
    virtual void Q_LancamentoAfterOpen(platform::data::DataSet& DataSet);
    virtual void Q_LancamentoAfterInsert(platform::data::DataSet& DataSet);
    // The item checks in their order; each refusal stops the post with the item in editing.
    virtual void Q_LancamentoBeforePost(platform::data::DataSet& DataSet);
    virtual void Q_LancamentoAfterDelete(platform::data::DataSet& DataSet);
    virtual void Q_DiferencaAfterOpen(platform::data::DataSet& DataSet);

private:
    void buildDataSets();
    void wireHandlers();

    // The checks of an item before it is posted, in the order Q_LancamentoBeforePost runs them.
    void checkAccount(platform::data::DataSet& item, const QVariant& empresa);
    void checkExchangeRate(platform::data::DataSet& item);
    void completeNationalValue(platform::data::DataSet& item);
    void checkValue(platform::data::DataSet& item);
    void checkBranch(platform::data::DataSet& item, const QVariant& empresa);
    void checkApportionment(platform::data::DataSet& item);
    void takeStoredCompany(platform::data::DataSet& item);

    platform::data::Query& m_header;
    platform::data::DataSource& m_headerSource;
    const platform::ui::FormTranslation* m_captions;
    ChoiceSource m_choice;
    ItemEditorCalls* m_itemEditor = nullptr;
    std::unique_ptr<platform::data::UpdateSql> m_updateSql1;
};
