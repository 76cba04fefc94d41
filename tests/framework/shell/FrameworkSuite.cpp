#include "tests/framework/shell/FrameworkSuite.h"

#include "framework/shell/TDataModule_Library.h"
#include "platform/data/Database.h"
#include "platform/ui/Application.h"

platform::ui::Application* FrameworkSuite::s_application = nullptr;

void FrameworkSuite::SetUpTestSuite() {
    DatabaseSuite::SetUpTestSuite();
    s_application = new platform::ui::Application();
    DataModule_Library = new TDataModule_Library(s_application->owner());
    DataModule_Library->Database1->attach(s_conn);
}

void FrameworkSuite::TearDownTestSuite() {
    delete DataModule_Library;
    DataModule_Library = nullptr;
    delete s_application;
    s_application = nullptr;
    DatabaseSuite::TearDownTestSuite();
}

void FrameworkSuite::SetUp() {
    run("BEGIN");
}

void FrameworkSuite::TearDown() {
    run("ROLLBACK");
}
