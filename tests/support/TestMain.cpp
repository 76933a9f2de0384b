// The test programs' entry, and their application object: the framework's
// resource and instance handles are those of the test program.
#include <gtest/gtest.h>

#include "TestDesktop.h"
#include "TestProcessEnd.h"
#include "ZApplication.h"

namespace {

class TestApplication : public ZApplication {
public:
    bool InitInstance() override { return true; }
};

TestApplication application;

} // namespace

int main(int argc, char** argv)
{
    RecordStart();
    EndChildrenWithThisProcess();
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests makes no window.
    if (!testing::GTEST_FLAG(list_tests) && !UseDesktopOfOwn())
        return 1;
    const int result = RUN_ALL_TESTS();
    LeaveDesktopOfOwn();
    RecordExitCode(result);
    return result;
}
