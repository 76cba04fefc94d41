#pragma once

#include "platform/ui/Form.h"

#include <QString>
#include <exception>

class QLabel;
class QMenu;
class QPlainTextEdit;

namespace platform::ui {
class MenuItem;
class SpeedButton;
} // namespace platform::ui

// The library's error dialog and the handler of every exception that escapes a handler of a
// library form once DBSync has installed Translate.
//
// The user reads the database's text for a failure (pkg_erro.mensagem_erro), or the server's
// own message without its technical parts when the database has no text for it; the raw message
// is kept as technical information that "Copiar informações técnicas" puts on the clipboard. A
// failure of the online posting (its message holds "CTB_ONLINE") is answered with the list of
// the inconsistencies the posting left pending. When the connection is lost, or an earlier
// failure aborted the transaction in progress, nothing can be asked of the database, and the
// dialog says so itself.
class TF_Erro : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);
    ~TF_Erro() override;

    // The exception handler; Sender is not used. It never throws: when its own statements fail
    // the dialog shows the message without asking the database.
    void Translate(QObject* Sender, const std::exception& E);

    // --- components ---------------------------------------------------------------------
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    platform::ui::SpeedButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    platform::ui::MenuItem* Copiarinformaestcnicas1 = nullptr;
    platform::ui::MenuItem* Fechar1 = nullptr;

    // --- handlers -----------------------------------------------------------------------
    virtual void SpeedButton1Click(QObject* Sender);
    virtual void Copiarinformaestcnicas1Click(QObject* Sender);

protected:
    void formShow() override;

private:
    // The dialog with the database's text for the message and, for a failure the server
    // reported, its SQLSTATE (empty for none).
    void showTranslated(const QString& message, const QString& sqlState);
    // The dialog with the message as the server gave it, for when the database cannot be asked.
    void showUntranslated(const QString& message);
    void showDialog(const QString& shown, const QString& technical);
    void showInconsistencies(const QString& message);

    QString sMensagemTecnica;
};

// The library's error dialog, from LibInit to LibExit.
extern TF_Erro* F_Erro;
