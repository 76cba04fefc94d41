#pragma once

// The outer shell of a library: what runs when the host loads it (LibInit), the host's calls
// DBSync and LibExit, and how a screen function shows its form (ExibeForm, openScreen). Each
// library module keeps its own table of library-wide objects and its own exports; everything
// else is shared here.

#include "framework/library/LibraryObjects.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

#include <QDateTime>
#include <cstddef>

namespace library_shell {

// Creates the library's application object (and a QApplication when the host has none), then
// the library-wide objects in table order. A failure in one of them is reported by the plain
// error box and the start goes on: an exception must not leave a load-time constructor.
void libInit(const LibraryObject* objects, std::size_t count);

// Uninstalls the library's exception handler, then clears each reference and destroys its
// object, in creation order, then destroys the application object with the forms it still owns
// (modeless screens): after LibExit only the unload may follow.
void libExit();

// At unload: LibExit, when the host has not called it.
void libFinalize();

// The host's synchronisation: hidden window, exception handler, the data module's database
// closed and attached to the host's connection, session parameters consumed and applied, the
// error dialog's message patterns read, the language selected. Failures propagate to the host;
// what was done before them stays done.
void dbSync(void* handle);

// The local clock that ExibeForm compares with the server's (tests set their own; nullptr is
// the computer's clock).
using Clock = QDateTime (*)();
void setLocalClock(Clock clock);
QDateTime localNow();

// Whether the server's clock and the local one denote instants at most three hours apart
// (exactly three hours still agree).
bool serverClockAgrees(const QDateTime& server, const QDateTime& local);

// The exception handler that DBSync installs: the error dialog's Translate once the library
// has one; an empty handler keeps the plain error box of the application object.
platform::ui::Application::ExceptionHandler libraryExceptionHandler();

} // namespace library_shell

// Shows a screen form that a screen function created. The server's clock is read first (a
// failure propagates and leaves the form alive, hidden). Modeless: shown, and it lives on.
// Modal: when the server's clock and the local one differ by more than three hours the warning
// "Data/hora do servidor é muito diferente do computador local." is shown instead of the form;
// either way the form is destroyed before returning.
void ExibeForm(platform::ui::Form* form, bool modal);

namespace library_shell {

// Makes sure the data module's database can run the screen's statements: attached by DBSync,
// or connected on its own from its settings. Without either (DBSync never went through) it
// throws, in Portuguese, before any form is built: every statement of the screen would fail
// alike, once in the screen's creation and again when it is shown.
void requireDatabase();

} // namespace library_shell

// The body of a screen function: makes sure the database can be reached, creates the form
// through the application object into its screen reference (set before the form's creation
// handler runs, cleared when construction throws) and shows it. After a modal showing the form
// is gone and the reference is cleared.
template <class TForm> void openScreen(TForm*& reference, bool modal) {
    library_shell::requireDatabase();
    TForm* form = platform::ui::Application::instance()->createForm(reference);
    ExibeForm(form, modal);
    if (modal && reference == form)
        reference = nullptr;
}
