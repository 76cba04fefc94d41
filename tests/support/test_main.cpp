// Entry of every test program: a real QApplication on the offscreen platform, then GoogleTest.
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// A window a test waited for and never saw fails that test, not a later one that happens to
// show a window of the same name.
class WaitsEndWithTheTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { testsupport::UiDriver::endWaits(); }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new WaitsEndWithTheTest);
    return RUN_ALL_TESTS();
}
