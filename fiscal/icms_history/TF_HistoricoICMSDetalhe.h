#pragma once

#include "fiscal/icms_history/TCF_HistoricoICMSDetalhe.h"

#include <QColor>
#include <QString>

class QKeyEvent;
class TF_HistoricoICMS;

namespace platform::data {
class Query;
}

// The record editor of the ICMS history browser. It edits the browser's current row in place
// (every control is bound to the browser's DS_MainTable, every handler works on its MainTable),
// enables "Extra-Apuração" only for debit histories and the three accounting fields only for a
// history that is posted, searches accounts and accounting histories on F3 or the buttons, and
// checks a typed account or history number when its field is left.
//
// Disabling a field never clears it: an unticked "Contabilizar" keeps the accounts and the
// history the row had, and they are saved with it.
class TF_HistoricoICMSDetalhe : public TCF_HistoricoICMSDetalhe {
    Q_OBJECT
public:
    // Owned by the browser, whose data source and query it edits.
    TF_HistoricoICMSDetalhe(QWidget* parent, TF_HistoricoICMS* browser);

    // The colours of the accounting edits: the window colour while they take input, the menu
    // colour while they are disabled.
    static QColor enabledColour();
    static QColor disabledColour();

    // The account search's statement: the active accounts without children of the company and
    // of the companies whose branch it is, number ("Código") and description ("Descrição").
    // The company is written into the text as a number.
    static QString accountSearchSql(double empresa);
    static QString historySearchSql();

    void HabilitaContabilizacao(bool Habilita);
    void HabilitaExtraApuracao(bool Habilita);

    // --- handlers -----------------------------------------------------------------------
    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    virtual void TervokDBRadioGroup1Click(QObject* Sender);
    virtual void DBCkB_ContabilizarClick(QObject* Sender);
    virtual void DBEdt_CONTABIL_DEBITOKeyDown(QObject* Sender, QKeyEvent* Key, bool& Handled);
    virtual void DBEdt_CONTABIL_CREDITOKeyDown(QObject* Sender, QKeyEvent* Key, bool& Handled);
    virtual void DBEdt_HISTORICOKeyDown(QObject* Sender, QKeyEvent* Key, bool& Handled);
    virtual void Spb_DebitoClick(QObject* Sender);
    virtual void Spb_CreditoClick(QObject* Sender);
    virtual void Spb_HistoricoClick(QObject* Sender);
    virtual void DBEdt_CONTABIL_DEBITOExit(QObject* Sender);
    virtual void DBEdt_CONTABIL_CREDITOExit(QObject* Sender);
    virtual void DBEdt_HISTORICOExit(QObject* Sender);

private:
    platform::data::Query& mainTable() const;
    bool editing() const;
    // Opens the search; an accepted value goes into the field, and the field's check runs.
    void lookUp(platform::ui::SpeedButton* button, platform::ui::DBEdit* edit, const QString& sql,
                const QString& field, void (TF_HistoricoICMSDetalhe::*exit)(QObject*));
    void checkAccount(const QString& number, const QString& description, const QString& key,
                      platform::ui::DBEdit* edit, const QString& message);
    // Tells the user the number is unknown, clears its description and key, keeps the number
    // and the focus in the field, and stops silently.
    [[noreturn]] void refuseNumber(const QString& message, const QString& description,
                                   const QString& key, platform::ui::DBEdit* edit);

    TF_HistoricoICMS* m_browser;
};

// The editor's instance reference, set by the browser while it lives.
extern TF_HistoricoICMSDetalhe* F_HistoricoICMSDetalhe;
