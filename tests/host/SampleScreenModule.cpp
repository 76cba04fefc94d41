// A plug-in module built the way the product's modules are (the same start block, library
// objects and screen function), with one small screen of its own. The module driver's tests
// open it through its export: modal and modeless showing, typing into it, its real message
// boxes and the error dialog, against the database, before the product's screens exist.

#include "framework/forms/TF_Erro.h"
#include "framework/library/LibraryEntry.h"
#include "framework/shell/TDataModule_Library.h"
#include "platform/data/Query.h"
#include "platform/ui/ConnectHandler.h"
#include "platform/ui/DialogService.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

using platform::ui::Button;
using platform::ui::MessageType;

namespace {

// Saves the typed name into public.sample_screen_row after a confirmation and says so.
class SampleScreen : public platform::ui::Form {
public:
    explicit SampleScreen(QWidget* parent)
        : Form(parent) {
        setObjectName(QStringLiteral("F_SampleScreen"));
        setWindowTitle(QStringLiteral("Sample screen"));
        auto* layout = new QVBoxLayout(this);
        E_Nome = new QLineEdit(this);
        E_Nome->setObjectName(QStringLiteral("E_Nome"));
        layout->addWidget(E_Nome);
        for (auto [button, name] :
             {std::pair{&B_Grava, "B_Grava"}, {&B_Falha, "B_Falha"}, {&B_Sair, "B_Sair"}}) {
            *button = new QPushButton(QString::fromLatin1(name).mid(2), this);
            (*button)->setObjectName(QString::fromLatin1(name));
            layout->addWidget(*button);
        }
        platform::ui::connectHandler(B_Grava, &QPushButton::clicked, this, [this] { save(); });
        platform::ui::connectHandler(B_Falha, &QPushButton::clicked, this,
                                     [] { throw std::runtime_error("sample screen failure"); });
        platform::ui::connectHandler(B_Sair, &QPushButton::clicked, this, [this] { close(); });
    }

    QLineEdit* E_Nome = nullptr;
    QPushButton* B_Grava = nullptr;
    QPushButton* B_Falha = nullptr;
    QPushButton* B_Sair = nullptr;

private:
    void save() {
        auto& dialogs = platform::ui::Application::dialogsOf();
        if (dialogs.messageBox(MessageType::Confirmation, QStringLiteral("Gravar o nome?"),
                               Button::Yes | Button::No) != Button::Yes)
            return;
        platform::data::Query insert;
        insert.setDatabaseName(QStringLiteral("Data_Base"));
        insert.setSql(
            QStringLiteral("INSERT INTO public.sample_screen_row (nome) VALUES (:nome)"));
        insert.setParam(QStringLiteral("nome"), E_Nome->text());
        insert.execSql();
        dialogs.messageBox(MessageType::Information, QStringLiteral("Nome gravado."), Button::Ok);
    }
};

SampleScreen* F_SampleScreen = nullptr;

constexpr LibraryObject kLibraryObjects[] = {
    libraryObject<TF_Erro, F_Erro>("F_Erro"),
    libraryObject<TDataModule_Library, DataModule_Library>("DataModule_Library"),
};

} // namespace

RAVENMOOR_LIBRARY_ENTRY(kLibraryObjects)

RAVENMOOR_EXPORT void Ex_F_SampleScreen(void*, unsigned char modal) {
    openScreen(F_SampleScreen, modal != 0);
}
