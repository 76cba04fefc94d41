#include "tests/platform/ui/UiFixture.h"

#include "platform/ui/Form.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/Look.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolbarPanel.h"
#include "tests/support/Ink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace platform::ui;

namespace {

// A small screen put together from the toolbar pieces, as a single-window screen would be.
class SampleScreen : public Form {
public:
    SampleScreen() {
        setWindowTitle("Processar Contabilização");
        setClientSize(560, 230);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        toolbar = new ToolbarPanel(this);
        toolbar->setObjectName("Panel_ToolBar");
        column->addWidget(toolbar);
        toolbar->addSeparator("Panel_Separator_1");
        struct B {
            const char* name;
            const char* caption;
            const char* hint;
            Glyph glyph;
        };
        for (const B& b : {B{"B_Sair", "&Sair", "Fechar a tela", Glyph::Exit},
                           B{"B_Processar", "&Processa", "Processa a contabilização", Glyph::Run},
                           B{"B_Print", "&Imprime", "Imprime relatório", Glyph::Print}}) {
            auto* button = new SpeedButton(b.name, b.caption, b.hint);
            button->setIcon(glyphIcon(b.glyph));
            toolbar->addButton(button);
            if (QString(b.name) == "B_Sair")
                toolbar->addDivider("Template_Separator1");
        }
        auto* body = new QWidget(this);
        auto* grid = new QGridLayout(body);
        grid->setContentsMargins(12, 12, 12, 12);
        auto* box = new QGroupBox("Período", body);
        auto* boxGrid = new QGridLayout(box);
        boxGrid->addWidget(new QLabel("Data inicial:"), 0, 0);
        auto* from = new QDateEdit(QDate(2026, 1, 1));
        from->setDisplayFormat("dd/MM/yyyy");
        boxGrid->addWidget(from, 0, 1);
        boxGrid->addWidget(new QLabel("Data final:"), 0, 2);
        auto* to = new QDateEdit(QDate(2026, 1, 31));
        to->setDisplayFormat("dd/MM/yyyy");
        boxGrid->addWidget(to, 0, 3);
        boxGrid->addWidget(new QLabel("Empresa:"), 1, 0);
        boxGrid->addWidget(new QLineEdit("1 - Matriz"), 1, 1, 1, 3);
        grid->addWidget(box, 0, 0);
        grid->addWidget(new QCheckBox("Somente simulação"), 1, 0);
        grid->setRowStretch(2, 1);
        column->addWidget(body, 1);
    }
    ToolbarPanel* toolbar;
};

} // namespace

TEST_F(UiTest, SpeedButtonLook) {
    SpeedButton button("B_Novo", "&Novo", "Cria um novo registro");
    EXPECT_TRUE(button.autoRaise());
    EXPECT_EQ(button.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_TRUE(button.font().bold());
    EXPECT_EQ(button.palette().color(QPalette::Active, QPalette::ButtonText), QColor("#000080"));
    EXPECT_EQ(button.toolTip(), "Cria um novo registro");
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
}

TEST_F(UiTest, ToolbarScreenRendersFinished) {
    SampleScreen screen;
    screen.move(120, 80); // away from where the pointer rests, so no button shows as hovered
    showActive(&screen);
    const QImage image = screen.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // The toolbar is white across its width and the buttons sit in one row inside it.
    const QRect bar = screen.toolbar->geometry();
    EXPECT_EQ(QColor(image.pixel(bar.right() - 2, bar.top() + 2)), QColor(Qt::white));
    const auto buttons = screen.toolbar->findChildren<SpeedButton*>();
    ASSERT_EQ(buttons.size(), 3);
    for (SpeedButton* b : buttons) {
        const QRect r(b->mapTo(&screen, QPoint(0, 0)), b->size());
        EXPECT_TRUE(bar.contains(r)) << b->objectName().toStdString();
        EXPECT_GE(r.width(), 70);
        EXPECT_FALSE(b->icon().isNull());
    }
    const QString dir = qEnvironmentVariable("RAVENMOOR_BINARY_DIR", "/tmp");
    EXPECT_TRUE(image.save(dir + "/uicore.png"));
}

// Locking and opening again, each way, on a row of fields: what the user can do with the field
// (type, tab into it) and what it shows.
TEST_F(UiTest, LockedFieldRefusesInputAndLooksLocked) {
    Form form;
    auto* row = new QHBoxLayout(&form);
    auto* before = new QLineEdit(&form);
    auto* field = new QLineEdit("1001", &form);
    auto* after = new QLineEdit(&form);
    auto* combo = new QComboBox(&form);
    combo->addItems({"<Todas>", "Filial 1"});
    for (QWidget* w : std::initializer_list<QWidget*>{before, field, after, combo})
        row->addWidget(w);
    showActive(&form);
    auto tabFromBefore = [&] {
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    for (const FieldLock how : {FieldLock::ReadOnly, FieldLock::Disabled}) {
        SCOPED_TRACE(how == FieldLock::ReadOnly ? "read-only" : "disabled");
        setFieldLocked(field, true, how);
        EXPECT_EQ(field->palette().color(QPalette::Base), look::inactiveBorder());
        EXPECT_EQ(field->isReadOnly(), how == FieldLock::ReadOnly);
        EXPECT_EQ(field->isEnabled(), how == FieldLock::ReadOnly);
        EXPECT_EQ(tabFromBefore(), after) << "a locked field is out of the tab order";
        if (how == FieldLock::ReadOnly) {
            field->setFocus();
            QTest::keyClicks(field, "9");
            EXPECT_EQ(field->text(), "1001");
        }

        setFieldLocked(field, false, how);
        EXPECT_EQ(field->palette().color(QPalette::Base), look::fieldWindow());
        EXPECT_FALSE(field->isReadOnly());
        EXPECT_TRUE(field->isEnabled());
        EXPECT_EQ(tabFromBefore(), field);
    }

    // A list has no read-only state: locked it is disabled, and its face takes the colour too.
    setFieldLocked(combo, true, FieldLock::ReadOnly);
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(combo->palette().color(QPalette::Button), look::inactiveBorder());
    setFieldLocked(combo, false);
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_EQ(combo->palette().color(QPalette::Base), look::fieldWindow());
}

// A disabled speed button shows its glyph as if cut into the face: the glyph's shape in the
// bevel's grey, none of its colours and nothing darker than the shadow, so it reads as
// disabled at a glance; the same button enabled shows the glyph's colours and dark lines.
TEST_F(UiTest, DisabledSpeedButtonShowsItsGlyphEtched) {
    const Glyph glyphs[] = {Glyph::New,    Glyph::Edit,   Glyph::Delete, Glyph::Find,
                            Glyph::Filter, Glyph::Print,  Glyph::Save,   Glyph::Exit,
                            Glyph::Ok,     Glyph::Cancel, Glyph::Run,    Glyph::Copy};
    Form form;
    applyFormLook(&form);
    auto* grid = new QGridLayout(&form);
    QList<std::pair<SpeedButton*, SpeedButton*>> pairs;
    for (int i = 0; i < int(std::size(glyphs)); ++i) {
        auto make = [&](int column) {
            auto* b = new SpeedButton(QString("b%1_%2").arg(i).arg(column), QString(), QString());
            b->setIcon(glyphIcon(glyphs[i]));
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
            grid->addWidget(b, i, column);
            return b;
        };
        pairs.append(std::make_pair(make(0), make(1)));
        pairs.last().second->setEnabled(false);
    }
    form.move(120, 80); // away from where the pointer rests, so no button shows as hovered
    showActive(&form);
    screenshot(&form, "speed_buttons_enabled_disabled");
    const QColor face = form.palette().color(QPalette::Window);
    const QColor shadow = look::bevelShadow();
    for (const auto& [enabled, disabled] : std::as_const(pairs)) {
        SCOPED_TRACE(enabled->objectName().toStdString());
        auto saturated = [](const QColor& c) {
            return qMax(c.red(), qMax(c.green(), c.blue())) -
                       qMin(c.red(), qMin(c.green(), c.blue())) >
                   40;
        };
        const QImage on = enabled->grab().toImage();
        int strong = 0;
        for (const QPoint& p : testsupport::inkPixels(on, on.rect(), face, 20)) {
            const QColor c = on.pixelColor(p);
            strong += saturated(c) || c.lightness() < shadow.lightness() - 4 ? 1 : 0;
        }
        EXPECT_GT(strong, 10) << "enabled: the glyph's colours and dark lines";

        const QImage off = disabled->grab().toImage();
        const QList<QPoint> ink = testsupport::inkPixels(off, off.rect(), face, 20);
        EXPECT_GT(ink.size(), 20) << "disabled: the glyph's shape still shows";
        int darker = 0;
        int colouredOff = 0;
        for (const QPoint& p : ink) {
            const QColor c = off.pixelColor(p);
            darker += c.lightness() < shadow.lightness() - 4 ? 1 : 0;
            colouredOff += saturated(c) ? 1 : 0;
        }
        EXPECT_EQ(darker, 0) << "disabled: nothing darker than the shadow";
        EXPECT_EQ(colouredOff, 0) << "disabled: none of the glyph's colours";
    }
}
