// The accounting library's start block and exports.

#include "framework/LibraryShell.h"
#include "framework/TDataModule_Library.h"
#include "framework/TF_Erro.h"
#include "framework/TF_PesquisaGlobal5.h"

#include <iterator>

#define RAVENMOOR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The library-wide objects, in the order LibInit creates them and LibExit destroys them. Each
// entry is one line: libraryObject<Class, reference>("reference"). The search dialogs
// F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_PesquisaGlobal5Report and the error
// dialog F_Erro take their places before the data module, in that order.
constexpr LibraryObject kLibraryObjects[] = {
    libraryObject<TF_PesquisaGlobal5, F_PesquisaGlobal5>("F_PesquisaGlobal5"),
    libraryObject<TF_Erro, F_Erro>("F_Erro"),
    libraryObject<TDataModule_Library, DataModule_Library>("DataModule_Library"),
};

// The module's load-time constructor runs before the dynamic initializers of the files that the
// static layers bring in (their .init_array entries follow this object's), so nothing that
// LibInit constructs may rely on a namespace-scope object of another file that needs dynamic
// initialization; such objects belong in function-local statics or constexpr.
__attribute__((constructor)) void LibInit() {
    LibraryShell::libInit(kLibraryObjects, std::size(kLibraryObjects));
}

__attribute__((destructor)) void LibFinalize() {
    LibraryShell::libFinalize();
}

} // namespace

// The host's calls. None of them catches an exception: a failure reaches the host.
//
// A screen function is three lines:
//   RAVENMOOR_EXPORT void Ex_F_Lancamento(void*, unsigned char modal)
//   {
//       openScreen(F_Lancamento, modal != 0);
//   }

RAVENMOOR_EXPORT void DBSync(void*, void* handle, void*) {
    LibraryShell::dbSync(handle);
}

RAVENMOOR_EXPORT void LibExit() {
    LibraryShell::libExit();
}
