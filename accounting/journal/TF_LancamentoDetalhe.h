#pragma once

#include "accounting/journal/TCF_LancamentoDetalhe.h"

class JournalEntrySession;
class QKeyEvent;

namespace platform::ui {
struct CellStyle;
}

// The editor of one journal entry header, opened by its browser with the browser's MainTable
// for new, alter, consult and delete. It keeps no data of its own: its controls are bound to
// the data sources of the entry session it was given (the header's and the items' of one
// browser), so two journal screens never share a record.
//
// From it the user inserts, alters and deletes the entry's items through the item editor
// (created for each action), or a debit and credit pair at once through the double-entry
// steps. A new header is saved before its first item, so items always refer to a stored entry.
// Closing refuses a manual entry whose items do not balance when its history forbids
// single-sided entries, then tells that it closes (closeAccepted), on which its browser searches
// again.
class TF_LancamentoDetalhe : public TCF_LancamentoDetalhe {
    Q_OBJECT
public:
    TF_LancamentoDetalhe(QWidget* parent, JournalEntrySession& session);

    JournalEntrySession& session() const { return m_session; }

    // --- handlers -----------------------------------------------------------------------
    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, CloseAction& Action) override;
    // The origin part of the command rule: an integration entry (99) changes nothing.
    virtual void HabilitaBotoes(double origem);
    virtual void SpeedButton8Click(QObject* Sender);
    virtual void DBEdit20Exit(QObject* Sender);
    virtual void DBEdit20KeyDown(QObject* Sender, QKeyEvent* Key, bool& Handled);
    virtual void DBEdit1Exit(QObject* Sender);
    virtual void SpeedButton1Click(QObject* Sender);
    virtual void b_PartidaDobradaClick(QObject* Sender);
    virtual void SpeedButton2Click(QObject* Sender);
    virtual void SpeedButton3Click(QObject* Sender);
    virtual void DBGrid1DrawColumnCell(int row, int column, platform::ui::CellStyle& style);
    virtual void DBGrid1DblClick(QObject* Sender);
    virtual void DBGrid1KeyDown(QObject* Sender, QKeyEvent* Key, bool& Handled);

signals:
    // The close goes ahead: the entry may have changed, so the lists that show it are read
    // anew before the close returns.
    void closeAccepted(QObject* Sender);

protected:
    // The double-entry steps: the dialog that writes a debit and a credit item in one step,
    // opened by "Inserir item" when the configuration does not ask for the single-item editor
    // and by the double-entry commands. The header is stored and being edited when it runs:
    // the dialog is preset with the session's default branch, shown modally and released
    // however it ends; when it wrote its items the item list and the totals are read again.
    virtual void runDoubleEntry();

private:
    void bindControls();
    void wireHandlers();
    bool headerEditing() const;
    // Whether the session lets the user alter this entry (JournalEntrySession::mayAlter).
    bool changeable() const;
    int origin() const;
    // Saves a header still being inserted and puts the header into editing, so that its items
    // refer to a stored entry.
    void prepareHeaderForItems();
    static bool singleItemEditor();

    JournalEntrySession& m_session;
    // Set while the form closes: leaving the value field then starts no item.
    bool m_closing = false;
};
