#pragma once

// The module driver: end-to-end tests through a plug-in module's exports, as a host uses them.
//
// LoadedModule loads a module with dlopen (RTLD_NOW | RTLD_LOCAL, which runs its start block),
// finds its exports by name and calls them: DBSync with the host's libpq connection after the
// session parameter rows are written, the screen functions modal or modeless, LibExit, and
// dlclose. Nothing of the module is linked into the test program, so its forms are reached
// through Qt only (the UI driver: findForm, control, typeText, pressKey) and its message boxes
// are real ones, answered by a MessageBoxAnswerer from the event loop. Every exception of the
// module reaches the caller, as it reaches a host.
//
// ModuleSuite is the GoogleTest base: a database of the suite's own with the host's connection
// and a second session (DatabaseSuite), and for each test a box answerer; a test that leaves
// queued answers unused fails.
//
//     TEST_F(JournalScreen, SavesAnEntry) {
//         testsupport::LoadedModule module(testsupport::modulePath("Ravenmoor"));
//         module.dbSync(s_conn);
//         answer({"Sim"});
//         module.openModal("Ex_F_Lancamento", [] {
//             QWidget* form = findForm("F_Lancamento");
//             typeText(control(form, "E_Historico"), "Pagamento à vista");
//             control<QAbstractButton>(form, "B_Grava")->click();
//             control<QAbstractButton>(form, "B_Sair")->click();
//         });
//         EXPECT_EQ(shownBoxes().at(0).text, "Deseja gravar o lançamento?");
//         EXPECT_EQ(committed("SELECT count(*) FROM orvik.lancamento"), "1");
//     }

#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/UiDriver.h"

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace testsupport {

// The built file of a module of the product, "Ravenmoor" or "Ravenmoor_2".
QString modulePath(const QString& name);

class ModuleLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LoadedModule {
public:
    enum class Showing { Modeless, Modal };

    explicit LoadedModule(const QString& path);
    // Runs LibExit when the test has not, then unloads.
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    const QString& path() const { return m_path; }
    // Whether the module exports a function of this name.
    bool exports(const char* name) const;

    // Writes the host's session rows (language, company) on `conn`, then calls DBSync with it.
    void dbSync(PGconn* conn, int language = 1, int company = 1);
    // DBSync with whatever handle is given, rows untouched (for the refusals).
    void callDBSync(void* handle);

    // Calls the screen function `name`; it returns once a modal screen has closed.
    void openScreen(const char* name, Showing showing);
    // Opens a screen modally and runs `steps` while it is up (whileModal).
    void openModal(const char* name, std::function<void()> steps);

    // Runs LibExit once; later calls do nothing.
    void libExit();
    // LibExit (when not run yet) and dlclose; returns dlclose's result.
    int unload();
    bool loaded() const { return m_handle != nullptr; }

private:
    void* symbol(const char* name) const;

    QString m_path;
    void* m_handle = nullptr;
    bool m_stopped = false;
};

class ModuleSuite : public HostDatabaseSuite, public UiDriver {
protected:
    void SetUp() override;
    void TearDown() override;

    // Captions of the buttons to press on the next real boxes, in order.
    void answer(const QStringList& captions) { m_boxes->answer(captions); }
    // The real boxes shown in this test, with the caption pressed.
    const QList<ShownBox>& shownBoxes() const { return m_boxes->boxes(); }

private:
    std::unique_ptr<MessageBoxAnswerer> m_boxes;
};

} // namespace testsupport
