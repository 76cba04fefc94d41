// Both plug-in modules in a host that has no Qt of its own: this program links neither Qt nor
// the test support's QApplication, so the first module it loads creates the process's
// application object. Each case runs in a child process of its own (a crash is a signal seen by
// the parent, and every case starts without an application object).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <libpq-fe.h>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using DBSyncFn = void (*)(void*, void*, void*);
using LibExitFn = void (*)();
using ScreenFn = void (*)(void*, unsigned char);

const char* const kPaths[] = {RAVENMOOR_MODULE, RAVENMOOR_2_MODULE};
const char* const kNames[] = {"Ravenmoor", "Ravenmoor_2"};
// The screen function of each module that the cases open modeless.
const char* const kScreens[] = {"Ex_F_Lancamento", "Ex_F_HistoricoICMS"};

std::string clusterConnInfo() {
    const char* state = std::getenv("RAVENMOOR_PG_STATE");
    if (state == nullptr)
        return {};
    std::ifstream file(std::string(state) + "/conninfo");
    std::string info((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    while (!info.empty() && (info.back() == '\n' || info.back() == ' '))
        info.pop_back();
    const std::string dbPostgres = " dbname=postgres";
    if (const auto at = info.find(dbPostgres); at != std::string::npos)
        info.erase(at, dbPostgres.size());
    return info;
}

bool runAdmin(const std::string& sql) {
    PGconn* admin = PQconnectdb((clusterConnInfo() + " dbname=postgres").c_str());
    bool ok = PQstatus(admin) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(admin, sql.c_str());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok)
            std::fprintf(stderr, "%s", PQresultErrorMessage(r));
        PQclear(r);
    }
    PQfinish(admin);
    return ok;
}

// The database the children connect to, cloned from the loaded template for this program.
class HostDatabase : public ::testing::Environment {
public:
    static std::string conninfo() { return clusterConnInfo() + " dbname=" + name(); }
    // Named after the parent: the children run under pids of their own.
    static std::string name() {
        static const std::string kName = "t_unload_" + std::to_string(getpid());
        return kName;
    }

    void SetUp() override {
        ASSERT_TRUE(runAdmin("CREATE DATABASE " + name() + " TEMPLATE orvik_template"));
    }
    void TearDown() override { runAdmin("DROP DATABASE IF EXISTS " + name() + " WITH (FORCE)"); }
};

// Modeless: the module's screen, shown modeless, as a host's menu opens it.
enum class Op { Load, Sync, Modeless, Exit, Close };
struct Step {
    Op op;
    int module; // 0 Ravenmoor, 1 Ravenmoor_2
};

struct Loaded {
    void* handle = nullptr;
    DBSyncFn dbSync = nullptr;
    LibExitFn libExit = nullptr;
    ScreenFn screen = nullptr;
};

// What the child does: the host's calls in the given order on one connection. Returns the
// failure text, empty on success. A crash ends the child with its signal.
std::string runHost(const std::vector<Step>& steps) {
    PGconn* conn = PQconnectdb(HostDatabase::conninfo().c_str());
    if (PQstatus(conn) != CONNECTION_OK)
        return PQerrorMessage(conn);
    Loaded loaded[2];
    for (const Step& step : steps) {
        Loaded& m = loaded[step.module];
        const std::string name = kNames[step.module];
        switch (step.op) {
        case Op::Load:
            m.handle = dlopen(kPaths[step.module], RTLD_NOW | RTLD_LOCAL);
            if (m.handle == nullptr)
                return dlerror();
            m.dbSync = reinterpret_cast<DBSyncFn>(dlsym(m.handle, "DBSync"));
            m.libExit = reinterpret_cast<LibExitFn>(dlsym(m.handle, "LibExit"));
            m.screen = reinterpret_cast<ScreenFn>(dlsym(m.handle, kScreens[step.module]));
            if (m.dbSync == nullptr || m.libExit == nullptr || m.screen == nullptr)
                return name + " lacks its exports";
            break;
        case Op::Sync:
            try {
                m.dbSync(nullptr, conn, nullptr);
            } catch (const std::exception& e) {
                return name + " DBSync: " + e.what();
            }
            break;
        case Op::Modeless:
            try {
                m.screen(nullptr, 0);
            } catch (const std::exception& e) {
                return name + " " + kScreens[step.module] + ": " + e.what();
            }
            break;
        case Op::Exit:
            m.libExit();
            break;
        case Op::Close:
            if (dlclose(m.handle) != 0)
                return name + " dlclose: " + dlerror();
            m = Loaded{};
            if (void* still = dlopen(kPaths[step.module], RTLD_NOW | RTLD_NOLOAD)) {
                dlclose(still);
                return name + " stayed loaded after dlclose";
            }
            break;
        }
    }
    PGresult* r = PQexec(conn, "SELECT 1");
    const bool usable = PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    PQfinish(conn);
    return usable ? std::string() : "the host's connection was lost";
}

struct Case {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

std::vector<Step> loadAndSync(int first, int second) {
    return {{Op::Load, first}, {Op::Load, second}, {Op::Sync, first}, {Op::Sync, second}};
}

std::vector<Step> stop(int module) {
    return {{Op::Exit, module}, {Op::Close, module}};
}

std::vector<Step> concat(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// After the first module is gone, the second synchronises again: its forms and its data module
// still work on the application object the first one created.
const Case kCases[] = {
    {"CreatorUnloadedFirst", concat({loadAndSync(0, 1), stop(0), {{Op::Sync, 1}}, stop(1)})},
    {"CreatorUnloadedLast", concat({loadAndSync(0, 1), stop(1), {{Op::Sync, 0}}, stop(0)})},
    {"FiscalCreatesAndGoesFirst", concat({loadAndSync(1, 0), stop(1), {{Op::Sync, 0}}, stop(0)})},
    {"LoadUnloadLoadAgain", concat({{{Op::Load, 0}, {Op::Sync, 0}},
                                    stop(0),
                                    {{Op::Load, 0}, {Op::Sync, 0}},
                                    stop(0),
                                    {{Op::Load, 1}, {Op::Sync, 1}},
                                    stop(1),
                                    loadAndSync(0, 1),
                                    stop(0),
                                    stop(1)})},
    // A host that unloads without calling LibExit: the unload itself cleans up.
    {"UnloadWithoutLibExit",
     concat({loadAndSync(0, 1), {{Op::Close, 0}, {Op::Sync, 1}, {Op::Close, 1}}})},
    // Modeless screens still open when the host stops: after LibExit the process ends without
    // unloading, or unloads first.
    {"ExitWithModelessScreensAfterLibExit", concat({loadAndSync(0, 1),
                                                    {{Op::Modeless, 0}, {Op::Modeless, 1}},
                                                    {{Op::Exit, 0}, {Op::Exit, 1}}})},
    {"UnloadWithModelessScreensAfterLibExit",
     concat({loadAndSync(0, 1), {{Op::Modeless, 0}, {Op::Modeless, 1}}, stop(1), stop(0)})},
};

class UnloadOrder : public ::testing::TestWithParam<Case> {};

TEST_P(UnloadOrder, HostOutlivesEveryModuleWithoutACrash) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        const std::string failure = runHost(GetParam().steps);
        if (!failure.empty() && write(pipeFds[1], failure.data(), failure.size()) < 0)
            _exit(3);
        // exit, not _exit: what runs at the end of the process is part of the case.
        std::exit(failure.empty() ? 0 : 2);
    }
    close(pipeFds[1]);
    std::string failure;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        failure.append(buffer, std::size_t(n));
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "host died of signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(failure, "");
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Modules, UnloadOrder, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new HostDatabase);
    return RUN_ALL_TESTS();
}
