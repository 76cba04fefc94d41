#include "tests/platform/ui/UiFixture.h"

#include "platform/ui/Form.h"
#include "platform/ui/FormTranslation.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/TranslationDispatcher.h"

#include <QMenu>

using namespace platform::ui;

namespace {

class TranslatedForm : public Form {
public:
    TranslatedForm() {
        setObjectName("F_EntryGrid5");
        setWindowTitle("EntryGrid5");
        novo = new SpeedButton("B_Novo", "&Novo", "Cria um novo registro", this);
        pesquisa = new SpeedButton("B_Pesquisa_Principal", "&Pesquisa", {}, this);
        auto* menu = new QMenu(this);
        sair1 = new MenuItem("Sair1", "&Sair", {}, menu);
        menu->addAction(sair1);
        texts = new FormTranslation(this);
        texts->add("B_Novo", "text", "&Novo", "&Nuevo", "&New");
        texts->add("B_Pesquisa_Principal", "text", "&Pesquisa");
        texts->add("Sair1", "text", "&Sair", "&Salir", "E&xit");
        texts->add("", "windowTitle", "Lançamentos", "Asientos", "Entries");
        texts->addString("IDS_0", "Listagem ", "Listado", "Report");
        texts->addString("IDS_1", "Dados alterados. Deseja gravar o registro?",
                         "Desea gravar el registro?", "Do you save record?");
        texts->addMessageTitle(MessageType::Confirmation, "Confirmação", {}, "Confirm");
        texts->addButtonCaption(Button::Yes, "&Sim", "&Si", "&Yes");
    }
    SpeedButton* novo;
    SpeedButton* pesquisa;
    MenuItem* sair1;
    FormTranslation* texts;
};

} // namespace

TEST_F(UiTest, TranslationFollowsActiveLanguage) {
    TranslationDispatcher dispatcher;
    TranslatedForm form;
    dispatcher.setActiveLanguage(2);
    form.texts->bind(&dispatcher); // applies the active language at once
    EXPECT_EQ(form.novo->text(), "&Nuevo");

    struct Case {
        int language;
        const char* novo;
        const char* sair;
        const char* title;
        const char* ids0;
        const char* confirmTitle;
        const char* yes;
    };
    for (const Case& c : {
             Case{3, "&New", "E&xit", "Entries", "Report", "Confirm", "&Yes"},
             Case{2, "&Nuevo", "&Salir", "Asientos", "Listado", "Confirmação", "&Si"},
             Case{1, "&Novo", "&Sair", "Lançamentos", "Listagem ", "Confirmação", "&Sim"},
             Case{7, "&Novo", "&Sair", "Lançamentos", "Listagem ", "Confirmação", "&Sim"},
         }) {
        SCOPED_TRACE(c.language);
        dispatcher.setActiveLanguage(3);
        dispatcher.setActiveLanguage(c.language);
        EXPECT_EQ(form.novo->text(), c.novo);
        EXPECT_EQ(form.sair1->text(), c.sair);
        EXPECT_EQ(form.windowTitle(), c.title);
        EXPECT_EQ(form.pesquisa->text(), "&Pesquisa"); // no translation: the design text
        EXPECT_EQ(form.texts->string("IDS_0"), c.ids0);
        const MessageCaptions captions = form.texts->messageCaptions();
        EXPECT_EQ(captions.titles.value(MessageType::Confirmation), c.confirmTitle);
        EXPECT_EQ(captions.buttons.value(Button::Yes), c.yes);
    }
    EXPECT_EQ(form.texts->string("IDS_9"), QString());
}

TEST_F(UiTest, DispatcherClampsLanguageAndSignalsChanges) {
    TranslationDispatcher dispatcher;
    QList<int> changes;
    QObject::connect(&dispatcher, &TranslationDispatcher::languageChanged,
                     [&](int l) { changes << l; });
    EXPECT_EQ(dispatcher.activeLanguage(), 1);
    dispatcher.setActiveLanguage(3);
    dispatcher.setActiveLanguage(3);
    dispatcher.setActiveLanguage(0);
    dispatcher.setActiveLanguage(2);
    dispatcher.setActiveLanguage(-5);
    EXPECT_EQ(changes, QList<int>({3, 1, 2, 1}));
}

TEST_F(UiTest, TranslationOutlivesDispatcherAndRebinds) {
    TranslatedForm form;
    {
        TranslationDispatcher first;
        first.setActiveLanguage(3);
        form.texts->bind(&first);
        EXPECT_EQ(form.novo->text(), "&New");
    }
    EXPECT_EQ(form.texts->language(), 1);
    TranslationDispatcher second;
    second.setActiveLanguage(2);
    form.texts->bind(&second);
    EXPECT_EQ(form.novo->text(), "&Nuevo");
}
