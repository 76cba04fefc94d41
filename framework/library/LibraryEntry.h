#pragma once

// The entry points that every library module defines around its own table of library-wide
// objects: the load-time start and the unload, and the host's calls DBSync and LibExit. A
// module writes RAVENMOOR_LIBRARY_ENTRY(table) once, after its table, and adds its own screen
// functions with RAVENMOOR_EXPORT.

#include "framework/library/LibraryShell.h"

#include <iterator>

#define RAVENMOOR_EXPORT extern "C" __attribute__((visibility("default")))

// The module's load-time constructor runs before the dynamic initializers of the files that the
// static layers bring in (their .init_array entries follow the module's own), so nothing that
// LibInit constructs may rely on a namespace-scope object of another file that needs dynamic
// initialization; such objects belong in function-local statics or constexpr.
//
// The host's calls catch no exception: a failure reaches the host.
#define RAVENMOOR_LIBRARY_ENTRY(objects)                                                          \
    namespace {                                                                                   \
    __attribute__((constructor)) void LibInit() {                                                 \
        library_shell::libInit(objects, std::size(objects));                                      \
    }                                                                                             \
    __attribute__((destructor)) void LibFinalize() {                                              \
        library_shell::libFinalize();                                                             \
    }                                                                                             \
    }                                                                                             \
    RAVENMOOR_EXPORT void DBSync(void*, void* handle, void*) {                                    \
        library_shell::dbSync(handle);                                                            \
    }                                                                                             \
    RAVENMOOR_EXPORT void LibExit() {                                                             \
        library_shell::libExit();                                                                 \
    }
