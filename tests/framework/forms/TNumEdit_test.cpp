#include "tests/framework/forms/FormsSuite.h"

#include "framework/forms/TNumEdit.h"
#include "tests/support/Ink.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace rules = num_edit_rules;

namespace {

// A window with the numeric edit between two others, the next one a numeric edit too, so that
// a test sees whether the control the focus was going to was entered or left.
struct NumWindow {
    NumWindow() {
        window.setObjectName(QStringLiteral("NumWindow"));
        auto* column = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        num = new TNumEdit(&window);
        next = new TNumEdit(&window);
        column->addWidget(before);
        column->addWidget(num);
        column->addWidget(next);
        next->onEnter = [this] { ++nextEntered; };
        next->onExit = [this] { ++nextLeft; };
        window.resize(300, 120);
        window.show();
    }
    QWidget window;
    QLineEdit* before;
    TNumEdit* num;
    TNumEdit* next;
    int nextEntered = 0;
    int nextLeft = 0;
};

void type(QWidget* w, const char* keys) {
    for (const char* k = keys; *k; ++k)
        QTest::keyClick(w, *k);
}

// Opens the edit's context menu and chooses its paste item; false when there is none.
bool pasteFromContextMenu(QWidget* w) {
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                w->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w, &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr)
        return false;
    // The menu is Qt's, in the language of Qt's catalogue.
    const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().startsWith(pasteText))
            paste = a;
    if (paste != nullptr)
        paste->trigger();
    menu->close();
    return paste != nullptr;
}

int darkest(QWidget* w) {
    const QImage image = w->grab().toImage();
    int d = 255;
    for (int x = 3; x < image.width() - 3; ++x)
        for (int y = 3; y < image.height() - 3; ++y)
            d = qMin(d, image.pixelColor(x, y).lightness());
    return d;
}

} // namespace

class TNumEditTest : public FormsSuite {
protected:
    void SetUp() override {
        FormsSuite::SetUp();
        w = std::make_unique<NumWindow>();
        activate(&w->window);
        w->before->setFocus(Qt::OtherFocusReason);
    }
    void TearDown() override {
        w.reset();
        FormsSuite::TearDown();
    }
    // Tab from the edit before: entering as the user does.
    void enter() {
        w->before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(w->before, Qt::Key_Tab);
        ASSERT_TRUE(w->num->hasFocus());
    }
    std::unique_ptr<NumWindow> w;
};

TEST_F(TNumEditTest, TextByValueSeparatorAndFocus) {
    TNumEdit* num = w->num;
    EXPECT_EQ(num->paintedText(), "0,00"); // a new control
    EXPECT_EQ(num->text(), "0,00");
    EXPECT_EQ(num->Alignment(), TNumEdit::TAlignment::Right);
    EXPECT_EQ(num->Decimals(), 2);
    EXPECT_TRUE(num->ShowSeparator());

    num->setValue(1234567.891);
    EXPECT_EQ(num->paintedText(), "1.234.567,89");
    num->setShowSeparator(false);
    EXPECT_EQ(num->paintedText(), "1234567,89");
    num->setShowSeparator(true);

    // A text set from outside reads without its thousands separators, and entering writes the
    // fixed form; the enter handler sees that form, and the whole text ends up selected.
    num->setText(QStringLiteral("1.234,56"));
    EXPECT_DOUBLE_EQ(num->Value(), 1234.56);
    QString seenOnEnter;
    num->onEnter = [&] { seenOnEnter = num->text(); };
    enter();
    EXPECT_EQ(seenOnEnter, "1234,56");
    EXPECT_EQ(num->selectedText(), "1234,56");

    // The number of decimals rewrites the text, half-up.
    num->setDecimals(3);
    num->setValue(12.345);
    EXPECT_EQ(num->text(), "12,345");
    num->setDecimals(2);
    EXPECT_EQ(num->text(), "12,35");
    EXPECT_EQ(num->selectedText(), "12,35");
}

TEST_F(TNumEditTest, FirstClickSelectsAllLaterClicksPlaceTheCaret) {
    TNumEdit* num = w->num;
    num->setValue(1234.5);
    QTest::mouseClick(num, Qt::LeftButton, {}, QPoint(num->width() - 8, num->height() / 2));
    ASSERT_TRUE(num->hasFocus());
    EXPECT_EQ(num->selectedText(), "1234,50");
    QTest::mouseClick(num, Qt::LeftButton, {}, QPoint(num->width() - 8, num->height() / 2));
    EXPECT_FALSE(num->hasSelectedText());
}

TEST_F(TNumEditTest, TypedKeysGoThroughTheChain) {
    TNumEdit* num = w->num;
    QString changes;
    num->onChange = [&] { changes = num->text(); };
    enter();
    type(num, "12.345x");
    EXPECT_EQ(num->text(), "12,34");
    EXPECT_EQ(changes, "12,34");
    QTest::keyClick(num, Qt::Key_Left);
    type(num, "9");
    EXPECT_EQ(num->text(), "12,39");
    QTest::keyClick(num, Qt::Key_Home);
    type(num, "-");
    EXPECT_EQ(num->text(), "-12,39");
    EXPECT_EQ(num->cursorPosition(), 1); // the caret stays in front of the same digit

    // The screen's key handler comes first and may change the key.
    num->onKeyPress = [](QChar& key) {
        if (key == QLatin1Char('*'))
            key = QLatin1Char('0');
    };
    num->selectAll();
    type(num, "7*");
    EXPECT_EQ(num->text(), "70");

    // A read-only edit is not rewritten by the sign key (the chain would do it itself).
    num->setReadOnly(true);
    type(num, "-5");
    EXPECT_EQ(num->text(), "70");
}

TEST_F(TNumEditTest, PastedAndDroppedTextIsJudgedWhole) {
    TNumEdit* num = w->num;
    enter();
    QClipboard* clipboard = QGuiApplication::clipboard();

    clipboard->setText(QStringLiteral("1,234.56"));
    QTest::keyClick(num, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(num->text(), "0,00");
    clipboard->setText(QStringLiteral("99,5"));
    QTest::keyClick(num, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(num->text(), "99,5");

    // The paste of the context menu is judged the same way.
    for (const auto& [clip, expected] : {std::pair{"abc", "99,5"}, std::pair{"7", "7"}}) {
        clipboard->setText(QString::fromLatin1(clip));
        num->setText(QStringLiteral("99,5"));
        num->selectAll();
        ASSERT_TRUE(pasteFromContextMenu(num));
        EXPECT_EQ(num->text(), QString::fromLatin1(expected)) << clip;
    }

    // A drop: a number is taken, anything else leaves the text as it was.
    const struct {
        const char* before;
        const char* dropped;
        const char* after;
    } drops[] = {{"99,5", "1.5", "99,5"}, {"99,5", "abc", "99,5"}, {"", "12", "12"}};
    for (const auto& d : drops) {
        num->setText(QString::fromLatin1(d.before));
        QMimeData data;
        data.setText(QString::fromLatin1(d.dropped));
        // Qt delivers a drop to the widget a drag entered.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(num, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(num, &drop);
        EXPECT_EQ(num->text(), QString::fromLatin1(d.after)) << d.dropped;
    }
}

// A key event that carries several characters, as an input method or a scripted key sends
// it, goes through the chain one character at a time, as if each were typed: what the edit
// then shows is what it reads as.
TEST_F(TNumEditTest, KeyEventsCarryingSeveralCharactersGoThroughTheChain) {
    TNumEdit* num = w->num;
    auto send = [num](const QString& text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(num, &press);
    };
    const struct {
        const char* before;
        int decimals;
        const char* typed;
        const char* after;
    } cases[] = {
        {"0,00", 2, "1e309", "1309,00"}, // the letter is refused, the digits are typed
        {"0,00", 2, "NaN", "0,00"},
        {"0,00", 2, "12.345", "12,34"}, // the point is the separator, the third decimal full
        {"0", 0, "1,4", "14"},          // a key field takes no separator
        {"0", 0, "-inf", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        num->setDecimals(c.decimals);
        num->setText(QString::fromUtf8(c.before));
        enter();
        send(QString::fromUtf8(c.typed));
        w->before->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(rules::fixedText(num->Value(), c.decimals), QString::fromUtf8(c.after));
        EXPECT_EQ(num->paintedText().remove(QLatin1Char('.')), QString::fromUtf8(c.after));
    }

    // An input method's text, a control character in it included, goes the same way.
    num->setDecimals(2);
    num->setValue(0);
    enter();
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("7") + QChar(rules::kBackspace) +
                             QStringLiteral("x8"));
    QApplication::sendEvent(num, &composed);
    EXPECT_EQ(num->text(), "78");
}

// A paste is a number in the form every list shows, read as the control reads text; anything
// else beeps and changes nothing, by the keys and by the context menu alike.
TEST_F(TNumEditTest, PasteTakesTheRegionalFormOnly) {
    TNumEdit* num = w->num;
    enter();
    QClipboard* clipboard = QGuiApplication::clipboard();
    const struct {
        const char* clip;
        const char* after;
    } cases[] = {
        {"1.234,56", "1234,56"}, {"NaN", "99,5"},   {"1,234.56", "99,5"}, {"1.5", "99,5"},
        {"1,2,3", "99,5"},       {"0,001", "99,5"}, {"-12", "-12"},       {"inf", "99,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        clipboard->setText(QString::fromUtf8(c.clip));
        num->setText(QStringLiteral("99,5"));
        num->selectAll();
        QTest::keyClick(num, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(num->text(), QString::fromUtf8(c.after));

        num->setText(QStringLiteral("99,5"));
        num->selectAll();
        ASSERT_TRUE(pasteFromContextMenu(num));
        EXPECT_EQ(num->text(), QString::fromUtf8(c.after)) << "from the context menu";
    }
}

TEST_F(TNumEditTest, TypingStopsAtTheVisibleWidth) {
    TNumEdit* num = w->num;
    num->setFixedWidth(60);
    QApplication::processEvents();
    enter();
    type(num, "12345678901234567890");
    const int typed = int(num->text().size());
    EXPECT_GT(typed, 2);
    EXPECT_LT(typed, 20);
    EXPECT_LE(num->fontMetrics().horizontalAdvance(num->text()), num->width());
    // What is there can still be changed where it stands.
    QTest::keyClick(num, Qt::Key_Backspace);
    EXPECT_EQ(num->text().size(), typed - 1);
}

// The text the control paints without the focus stands where the focused edit shows the same
// text, for each alignment: it does not move sideways, up or down when the focus comes or goes.
TEST_F(TNumEditTest, TextStaysWhereItIsWhenTheFocusComesAndGoes) {
    TNumEdit* num = w->num;
    num->setShowSeparator(false); // the same text in both forms
    num->setValue(1234.5);
    num->setReadOnly(true); // no caret in the focused picture
    const int frame = num->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, num);
    // Inside the frame and the focus ring the focused edit draws around itself.
    const QRect inside = num->rect().adjusted(frame + 1, frame + 1, -frame - 1, -frame - 1);
    const QColor base = num->palette().color(QPalette::Base);
    for (const auto alignment :
         {TNumEdit::TAlignment::Right, TNumEdit::TAlignment::Left, TNumEdit::TAlignment::Center}) {
        SCOPED_TRACE(int(alignment));
        num->setAlignment(alignment);
        w->before->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        const QRect unfocused = testsupport::inkBox(num->grab().toImage(), inside, base);
        num->setFocus(Qt::OtherFocusReason);
        num->deselect();
        QApplication::processEvents();
        const QRect focused = testsupport::inkBox(num->grab().toImage(), inside, base);
        ASSERT_FALSE(focused.isNull());
        EXPECT_EQ(unfocused, focused);
    }
    w->before->setFocus(Qt::OtherFocusReason);
    const int enabledInk = darkest(num);
    num->setEnabled(false);
    EXPECT_GT(darkest(num), enabledInk + 40); // grey text
}

// Beside a line edit, in one row, the control's digits stand on the same line as the line
// edit's text: its box is as high as its font needs, so its text at the top of the box sits
// where the other edit centres its own.
TEST_F(TNumEditTest, DigitsStandWhereALineEditsTextDoes) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* focus = new QPushButton(QStringLiteral("OK"), &window);
    auto* line = new QLineEdit(QStringLiteral("1234,50"), &window);
    line->setAlignment(Qt::AlignRight);
    auto* num = new TNumEdit(&window);
    num->setShowSeparator(false);
    num->setValue(1234.5);
    for (QWidget* widget :
         {static_cast<QWidget*>(focus), static_cast<QWidget*>(line), static_cast<QWidget*>(num)})
        row->addWidget(widget);
    showActive(&window);
    focus->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    const QImage picture = window.grab().toImage();
    screenshot(&window, QStringLiteral("num_edit_beside_line_edit"));
    auto inkOf = [&](QWidget* edit) {
        const QRect inside =
            QRect(edit->mapTo(&window, QPoint(0, 0)), edit->size()).adjusted(2, 2, -2, -2);
        return testsupport::inkBox(picture, inside, edit->palette().color(QPalette::Base));
    };
    const QRect lineInk = inkOf(line);
    const QRect numInk = inkOf(num);
    ASSERT_FALSE(numInk.isNull());
    EXPECT_EQ(numInk.top(), lineInk.top());
    EXPECT_EQ(numInk.bottom(), lineInk.bottom());
    EXPECT_EQ(numInk.height(), lineInk.height()) << "the same digits in the same font";
}

TEST_F(TNumEditTest, OutOfRangeKeepsTheFocus) {
    TNumEdit* num = w->num;
    int exits = 0;
    QObject* outOfRangeSender = nullptr;
    num->onExit = [&] { ++exits; };
    const struct {
        const char* name;
        double minValue, maxValue;
        const char* typed; // typed over the whole text; "paste:" pastes the rest
        bool withHandler;
        bool leaves;
    } cases[] = {
        {"150 in 0..100", 0, 100, "150", true, false},
        {"150 in 0..100, beep", 0, 100, "150", false, false},
        {"pasted 150 in 0..100", 0, 100, "paste:150", true, false},
        {"50 in 0..100", 0, 100, "50", true, true},
        {"no range", 0, 0, "99999", true, true},
        {"10 with 10..0", 10, 0, "10", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        num->setMinValue(c.minValue);
        num->setMaxValue(c.maxValue);
        int notices = 0;
        num->OnOutOfRange = nullptr;
        if (c.withHandler)
            num->OnOutOfRange = [&](QObject* sender) {
                ++notices;
                outOfRangeSender = sender;
            };
        enter();
        const QString typed = QString::fromLatin1(c.typed);
        if (typed.startsWith(QLatin1String("paste:"))) {
            QGuiApplication::clipboard()->setText(typed.mid(6));
            QTest::keyClick(num, Qt::Key_V, Qt::ControlModifier);
        } else {
            type(num, c.typed);
        }
        exits = 0;
        w->nextEntered = w->nextLeft = 0;
        QTest::keyClick(num, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(w->next->hasFocus(), c.leaves);
        EXPECT_EQ(exits, c.leaves ? 1 : 0);
        if (!c.leaves) {
            EXPECT_TRUE(num->hasFocus());
            EXPECT_EQ(num->selectedText(), num->text());
            EXPECT_EQ(notices, c.withHandler ? 1 : 0);
            if (c.withHandler) {
                EXPECT_EQ(outOfRangeSender, num);
            }
            // The control the focus was going to was neither entered nor left.
            EXPECT_EQ(w->nextEntered, 0);
            EXPECT_EQ(w->nextLeft, 0);
        }
        num->setMinValue(0);
        num->setMaxValue(0);
        num->setValue(0);
    }
}
