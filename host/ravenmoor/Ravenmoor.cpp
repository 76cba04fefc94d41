// The accounting library's start block and exports.

#include "accounting/journal/TF_Lancamento.h"
#include "accounting/processing/TF_ProcessarContabilizacao.h"
#include "framework/forms/TF_Erro.h"
#include "framework/library/LibraryEntry.h"
#include "framework/search/TF_PesquisaGlobal.h"
#include "framework/search/TF_PesquisaGlobal2.h"
#include "framework/search/TF_PesquisaGlobal5.h"
#include "framework/search/TF_PesquisaGlobal5Report.h"
#include "framework/shell/TDataModule_Library.h"

namespace {

// The library-wide objects, in the order LibInit creates them and LibExit destroys them. Each
// entry is one line: libraryObject<Class, reference>("reference"). The search dialogs
// F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_PesquisaGlobal5Report and the error
// dialog F_Erro take their places before the data module, in that order.
constexpr LibraryObject kLibraryObjects[] = {
    libraryObject<TF_PesquisaGlobal, F_PesquisaGlobal>("F_PesquisaGlobal"),
    libraryObject<TF_PesquisaGlobal2, F_PesquisaGlobal2>("F_PesquisaGlobal2"),
    libraryObject<TF_PesquisaGlobal5, F_PesquisaGlobal5>("F_PesquisaGlobal5"),
    libraryObject<TF_PesquisaGlobal5Report, F_PesquisaGlobal5Report>("F_PesquisaGlobal5Report"),
    libraryObject<TF_Erro, F_Erro>("F_Erro"),
    libraryObject<TDataModule_Library, DataModule_Library>("DataModule_Library"),
};

} // namespace

RAVENMOOR_LIBRARY_ENTRY(kLibraryObjects)

// Each screen function creates its screen into the screen's reference and shows it.

RAVENMOOR_EXPORT void Ex_F_Lancamento(void*, unsigned char modal) {
    openScreen(F_Lancamento, modal != 0);
}

RAVENMOOR_EXPORT void Ex_F_ProcessarContabilizacao(void*, unsigned char modal) {
    openScreen(F_ProcessarContabilizacao, modal != 0);
}
