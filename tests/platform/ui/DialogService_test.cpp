#include "tests/platform/ui/UiFixture.h"

#include "tests/support/MessageBoxAnswerer.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest-spi.h>

using namespace platform::ui;

TEST_F(UiTest, ResponderAnswersAndEveryBoxIsRecorded) {
    answer({Button::No, "Si"}); // by button, then by caption without its mnemonic
    DialogService& d = Application::dialogsOf();
    EXPECT_EQ(d.messageBox(MessageType::Confirmation, "Deseja excluir registro?",
                           Button::Yes | Button::No),
              Button::No);
    MessageCaptions spanish;
    spanish.titles.insert(MessageType::Confirmation, "Confirmación");
    spanish.buttons.insert(Button::Yes, "&Si");
    EXPECT_EQ(d.messageBox(MessageType::Confirmation, "Desea gravar el registro?",
                           Button::Yes | Button::No | Button::Cancel, {}, Button::Yes, spanish),
              Button::Yes);
    d.messageBox(MessageType::Warning, "Data inválida", Button::Ok, "Atenção");

    ASSERT_EQ(records().size(), 3);
    const MessageRecord& first = records()[0];
    EXPECT_EQ(first.type, MessageType::Confirmation);
    EXPECT_EQ(first.text, "Deseja excluir registro?");
    EXPECT_EQ(first.title, "Confirmação");
    EXPECT_EQ(first.buttons, Button::Yes | Button::No);
    EXPECT_EQ(first.answer, Button::No);
    EXPECT_EQ(first.captions.value(Button::Yes), "&Sim");
    EXPECT_EQ(first.captions.value(Button::No), "&Não");

    const MessageRecord& second = records()[1];
    EXPECT_EQ(second.title, "Confirmación");
    EXPECT_EQ(second.captions.value(Button::Yes), "&Si");
    EXPECT_EQ(second.captions.value(Button::No), "&Não"); // no caption given: the service's own
    EXPECT_EQ(second.captions.value(Button::Cancel), "Cancela");
    EXPECT_EQ(second.defaultButton, Button::Yes);

    EXPECT_EQ(records()[2].title, "Atenção"); // an explicit title wins
    d.clearRecords();
    EXPECT_TRUE(records().isEmpty());
}

TEST_F(UiTest, ShowMessageIsPlainInformationUnderApplicationTitle) {
    app->dialogs().setApplicationTitle("Ravenmoor");
    app->dialogs().showMessage("Processo concluído.");
    ASSERT_EQ(records().size(), 1);
    EXPECT_EQ(records()[0].type, MessageType::Information);
    EXPECT_EQ(records()[0].title, "Ravenmoor");
    EXPECT_EQ(records()[0].buttons, Buttons(Button::Ok));
}

TEST_F(UiTest, ModalResultNumbersOfButtons) {
    EXPECT_EQ(modalResultOf(Button::Yes), 6);
    EXPECT_EQ(modalResultOf(Button::No), 7);
    EXPECT_EQ(modalResultOf(Button::Ok), 1);
    EXPECT_EQ(modalResultOf(Button::Cancel), 2);
}

// Without a responder the service runs a real modal box with the captions it was given; the
// test kit's answerer presses a button by its caption from the event loop, as it does for the
// boxes of a loaded module.
TEST_F(UiTest, RealBoxShowsCaptionsAndReturnsPressedButton) {
    app->dialogs().setResponder({});
    testsupport::MessageBoxAnswerer boxes;
    boxes.answer({"Não"});
    const Button answer = app->dialogs().messageBox(MessageType::Confirmation,
                                                    "Dados alterados. Deseja gravar o registro?",
                                                    Button::Yes | Button::No | Button::Cancel);
    EXPECT_EQ(answer, Button::No);
    ASSERT_EQ(boxes.boxes().size(), 1);
    const testsupport::ShownBox& shown = boxes.boxes()[0];
    EXPECT_EQ(shown.icon, QMessageBox::Question);
    EXPECT_EQ(shown.title, "Confirmação");
    EXPECT_EQ(shown.text, "Dados alterados. Deseja gravar o registro?");
    EXPECT_EQ(shown.answer, "&Não");
    QStringList shownCaptions = shown.buttons;
    shownCaptions.sort();
    EXPECT_EQ(shownCaptions, QStringList({"&Não", "&Sim", "Cancela"}));
    ASSERT_EQ(records().size(), 1);
    EXPECT_EQ(records()[0].answer, Button::No);
}

TEST_F(UiTest, RealBoxEscapeAnswersCancel) {
    app->dialogs().setResponder({});
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(app->dialogs().messageBox(MessageType::Confirmation, "Sair?",
                                        Button::Yes | Button::No | Button::Cancel),
              Button::Cancel);
}

// The test kit's responder: with no answer queued a box is answered Ok when it offers Ok, else
// as Escape answers it; an answer that the box does not offer fails the test instead of
// pressing some other button silently.
TEST_F(UiTest, ResponderDefaultsToOkOrEscapeAndRefusesAnAnswerNotOffered) {
    DialogService& d = Application::dialogsOf();
    EXPECT_EQ(d.messageBox(MessageType::Warning, "Aviso", Button::Ok | Button::Cancel),
              Button::Ok);
    EXPECT_EQ(d.messageBox(MessageType::Confirmation, "Sair?",
                           Button::Yes | Button::No | Button::Cancel),
              Button::Cancel);
    EXPECT_EQ(d.messageBox(MessageType::Confirmation, "Excluir?", Button::Yes | Button::No),
              Button::No);
    answer({"Talvez"});
    EXPECT_NONFATAL_FAILURE(
        EXPECT_EQ(Application::dialogsOf().messageBox(MessageType::Confirmation, "Gravar?",
                                                      Button::Yes | Button::No),
                  Button::No),
        "offers no Talvez");
}
