// A module that offers two of the known screens: Ex_F_Lancamento opens a plain window (a dialog
// when modal) and Ex_F_ProcessarContabilizacao fails. Each event is one line of the log file.
#include <QDialog>
#include <QFileInfo>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <libpq-fe.h>
#include <stdexcept>
#include <string>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

QWidget* modelessScreen = nullptr;

std::string moduleName() {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&moduleName), &info);
    return QFileInfo(QString::fromUtf8(info.dli_fname ? info.dli_fname : "?"))
        .fileName()
        .toStdString();
}

void record(const std::string& line) {
    const char* path = std::getenv("ORVIK_HOST_TEST_LOG");
    if (!path)
        return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s %s\n", moduleName().c_str(), line.c_str());
        std::fclose(f);
    }
}

const char* transactionState(PGconn* conn) {
    switch (PQtransactionStatus(conn)) {
    case PQTRANS_IDLE:
        return "idle";
    case PQTRANS_INTRANS:
        return "intrans";
    default:
        return "other";
    }
}

__attribute__((constructor)) void loaded() {
    record("load");
}
__attribute__((destructor)) void unloaded() {
    record("unload");
}

} // namespace

EXPORT void DBSync(void* unused1, void* handle, void* unused3) {
    auto* conn = static_cast<PGconn*>(handle);
    record(std::string("DBSync args=") + (unused1 || unused3 ? "set" : "null") +
           " transaction=" + transactionState(conn));
    PGresult* r = PQexec(conn, "SELECT name, n_value, c_value FROM orvik.orvik_session "
                               "WHERE name LIKE '*BDE*%' ORDER BY n_value");
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        const std::string err = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error("session rows: " + err);
    }
    for (int i = 0; i < PQntuples(r); ++i)
        record(std::string("row ") + PQgetvalue(r, i, 0) + "|" + PQgetvalue(r, i, 1) + "|" +
               PQgetvalue(r, i, 2));
    PQclear(r);
    PQclear(PQexec(conn, "DELETE FROM orvik.orvik_session WHERE name LIKE '*BDE*%'"));
}

EXPORT void Ex_F_Lancamento(void*, unsigned char modal) {
    record("Ex_F_Lancamento modal=" + std::to_string(int(modal)));
    if (modal) {
        QDialog dialog;
        dialog.setObjectName("F_TesteModal");
        dialog.resize(300, 200);
        const int result = dialog.exec();
        record("Ex_F_Lancamento returned result=" + std::to_string(result));
    } else {
        delete modelessScreen;
        modelessScreen = new QWidget;
        modelessScreen->setObjectName("F_TesteNaoModal");
        modelessScreen->resize(300, 200);
        modelessScreen->show();
    }
}

EXPORT void Ex_F_ProcessarContabilizacao(void*, unsigned char) {
    record("Ex_F_ProcessarContabilizacao");
    throw std::runtime_error("Falha de teste na contabilização");
}

EXPORT void LibExit() {
    record("LibExit");
    delete modelessScreen;
    modelessScreen = nullptr;
}
