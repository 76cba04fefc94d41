#include "tests/framework/forms/FormsSuite.h"

#include "framework/forms/TNumEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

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

// Left- and rightmost columns that hold text ink, the background being the control's base.
std::pair<int, int> inkColumns(QWidget* w, int frame) {
    const QImage image = w->grab().toImage();
    const QColor base = w->palette().color(QPalette::Base);
    int first = -1;
    int last = -1;
    for (int x = frame; x < image.width() - frame; ++x)
        for (int y = frame; y < image.height() - frame; ++y) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.lightness() - base.lightness()) > 60) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    return {first, last};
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
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    num->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(num, &menuEvent);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // The menu is Qt's, in the language of Qt's catalogue.
        const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
        QAction* paste = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().startsWith(pasteText))
                paste = a;
        ASSERT_NE(paste, nullptr);
        paste->trigger();
        menu->close();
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

TEST_F(TNumEditTest, PaintedTextPosition) {
    TNumEdit* num = w->num;
    num->setValue(1234.5);
    QApplication::processEvents();
    const int frame = num->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, num);
    const int textWidth = num->fontMetrics().horizontalAdvance(num->paintedText());
    const int margin = frame + num->textMargins().left();
    const struct {
        TNumEdit::TAlignment alignment;
        int expectedX;
    } cases[] = {
        {TNumEdit::TAlignment::Right, num->width() - textWidth - margin - 1},
        {TNumEdit::TAlignment::Left, margin},
        {TNumEdit::TAlignment::Center, (num->width() - textWidth) / 2},
    };
    for (const auto& c : cases) {
        num->setAlignment(c.alignment);
        const auto [first, last] = inkColumns(num, frame);
        // Glyphs keep a pixel or two of bearing inside their advance.
        EXPECT_GE(first, c.expectedX) << int(c.alignment);
        EXPECT_LE(first, c.expectedX + 3) << int(c.alignment);
        EXPECT_LE(last, c.expectedX + textWidth) << int(c.alignment);
        EXPECT_GE(last, c.expectedX + textWidth - 4) << int(c.alignment);
    }
    const int enabledInk = darkest(num);
    num->setEnabled(false);
    EXPECT_GT(darkest(num), enabledInk + 40); // grey text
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
