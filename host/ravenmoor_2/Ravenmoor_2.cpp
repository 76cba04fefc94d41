// The fiscal library's start block and exports.

#include "fiscal/icms_history/TF_HistoricoICMS.h"
#include "framework/forms/TF_Erro.h"
#include "framework/library/LibraryEntry.h"
#include "framework/search/TF_PesquisaGlobal.h"
#include "framework/search/TF_PesquisaGlobal2.h"
#include "framework/search/TF_PesquisaGlobal5.h"
#include "framework/shell/TDataModule_Library.h"

namespace {

// The library-wide objects, in the order LibInit creates them and LibExit destroys them. Each
// entry is one line: libraryObject<Class, reference>("reference"). The search dialogs
// F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5 and the error dialog F_Erro take their
// places before the data module, in that order.
constexpr LibraryObject kLibraryObjects[] = {
    libraryObject<TF_PesquisaGlobal, F_PesquisaGlobal>("F_PesquisaGlobal"),
    libraryObject<TF_PesquisaGlobal2, F_PesquisaGlobal2>("F_PesquisaGlobal2"),
    libraryObject<TF_PesquisaGlobal5, F_PesquisaGlobal5>("F_PesquisaGlobal5"),
    libraryObject<TF_Erro, F_Erro>("F_Erro"),
    libraryObject<TDataModule_Library, DataModule_Library>("DataModule_Library"),
};

} // namespace

RAVENMOOR_LIBRARY_ENTRY(kLibraryObjects)

RAVENMOOR_EXPORT void Ex_F_HistoricoICMS(void*, unsigned char modal) {
    openScreen(F_HistoricoICMS, modal != 0);
}
