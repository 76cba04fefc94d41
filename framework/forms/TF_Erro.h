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
// the inconsistencies the posting left pending. When an earlier failure aborted the host's
// transaction the server answers no statement until the host rolls back: the text then comes
// from the message patterns the data module read at DBSync, matched here as the database
// matches them, and a posting failure, whose list cannot be written, is told in its own words.
// When the connection is lost, the dialog says so.
class TF_Erro : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);
    ~TF_Erro() override;

    // The exception handler; Sender is not used. It never throws: when its own statements fail
    // the dialog shows the message without asking the database.
    void Translate(QObject* Sender, const std::exception& E);

    // The text the dialog shows for a failure that is not a posting failure, for the windows
    // that report a failure in a box of their own: the user reads the same words there. Never
    // throws.
    static QString shownText(const std::exception& E);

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
    // The text for the message and, for a failure the server reported, its SQLSTATE (empty
    // for none): the database's while it answers, otherwise the one worked out here.
    static QString shownText(const QString& message, const QString& sqlState);
    // The text worked out without asking the database.
    static QString localText(const QString& message, const QString& sqlState);
    void showDialog(const QString& shown, const QString& technical);
    void showInconsistencies(const QString& message);

    QString sMensagemTecnica;
};

// The library's error dialog, from LibInit to LibExit.
extern TF_Erro* F_Erro;
