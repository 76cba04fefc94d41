// A shared library that loads but is no module of the host: it exports a screen function and
// no DBSync.
#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT void Ex_F_Lancamento(void*, unsigned char) {}
