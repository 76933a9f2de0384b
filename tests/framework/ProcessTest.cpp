// The entry and the message loop as whole processes: helper programs built
// on the framework, started here, and judged by exit code and report.
#include <gtest/gtest.h>

#include <string>

#include "ChildProcess.h"

namespace {

std::wstring Helper(const wchar_t* name)
{
    return ProgramFolder() + name + L".exe";
}

TEST(ProcessTest, EntryWithoutApplicationShowsTheErrorBoxAndExitsZero)
{
    ChildProcess child;
    ASSERT_TRUE(child.Start(Helper(L"helper_no_application"), L"helper_no_application"));
    HWND box = child.WaitForWindow(L"#32770", L"ZAL Error");
    ASSERT_NE(nullptr, box) << "no \"ZAL Error\" box appeared";
    wchar_t text[128] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 128);
    EXPECT_EQ(std::wstring(L"No ZApplication exists!"), std::wstring(text));
    EXPECT_NE(nullptr, GetDlgItem(box, IDOK)) << "the box has one OK button";
    EXPECT_EQ(nullptr, GetDlgItem(box, IDCANCEL));

    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(0, child.WaitForExit());
}

TEST(ProcessTest, SecondStaticApplicationStopsTheProgramWithThrownZero)
{
    ChildProcess child;
    ASSERT_TRUE(child.Start(Helper(L"helper_two_applications"), L"helper_two_applications"));
    // abort() after the uncaught exception: exit code 3.
    EXPECT_EQ(3, child.WaitForExit());
    EXPECT_NE(std::string::npos, child.Output().find("terminate called after an uncaught exception")) << child.Output();
}

// A program on the framework links its own pieces of the C++ run-time (one
// record of the exceptions in flight, the personality of functions that only
// clean up, the library's throwing helpers); exceptions pass through them as
// through the library's, and the library's objects that define throwing
// helpers of their own link beside them.
TEST(ProcessTest, ExceptionsUnwindAndAreCaughtInAProgramOnTheFramework)
{
    std::string output;
    EXPECT_EQ(0, RunProgram(Helper(L"helper_exception_probe"), L"helper_exception_probe", &output));
    EXPECT_EQ("local destroyed, 1 in flight\n"
              "caught 7, 0 in flight\n"
              "inner caught 2 while handling 1\n"
              "rethrown 1 caught\n"
              // The library's message is its format, without the values.
              "caught library error: vector::_M_range_check: __n (which is %zu) >= this->size() (which is %zu)\n"
              "caught std::bad_alloc\n"
              "caught std::bad_function_call\n"
              "caught std::system_error 22\n"
              "kept exception thrown again (1), code 13\n"
              "kept exception thrown again (2), code 13\n"
              "caught a large object, whole\n"
              "C cleanup ran, caught 9\n"
              "301 frames unwound\n"
              "0 in flight at the end\n",
              output);
}

// One record of the exceptions in flight serves one thread: a second thread
// that throws ends the program at once, saying why, before it can corrupt it.
TEST(ProcessTest, ExceptionOnASecondThreadEndsTheProgramAtOnce)
{
    ChildProcess child;
    ASSERT_TRUE(child.Start(Helper(L"helper_exception_probe"), L"helper_exception_probe second-thread"));
    // abort(): exit code 3.
    EXPECT_EQ(3, child.WaitForExit());
    const std::string output = child.Output();
    EXPECT_EQ(0u, output.find("local destroyed, 1 in flight\ncaught 7, 0 in flight\n")) << output;
    EXPECT_NE(std::string::npos, output.find("exception on a second thread")) << output;
    EXPECT_EQ(std::string::npos, output.find("second thread done")) << output;
}

// The loop probe's modes and the report each must give.
struct LoopCase {
    const wchar_t* mode;
    long exitCode;
    const char* report;
};

const char* const tablesLine = "tables alive at application destruction: 1\n";

const LoopCase loopCases[] = {
    // WM_QUIT's wParam becomes the exit code.
    {L"quit5", 5, "ExitInstance\n"},
    // Neither Run nor ExitInstance runs.
    {L"init-false", 0, ""},
    // Temporary objects made in InitInstance go when Run starts, without a main window.
    {L"temporaries", 0, "InitInstance done\ntemporary deleted\nExitInstance\n"},
    // Counts 0, 1, 2, then the loop sleeps until the timer.
    {L"idle", 0, "idle 0\nidle 1\nidle 2\ntimer\nExitInstance\n"},
    // A message taken by PreTranslateMessage is not dispatched, yet resets the count.
    {L"pretranslate", 0, "idle 0\nidle 1\npretranslated\nidle 0\nidle 1\nidle 2\ntimer\nExitInstance\n"},
    // Every idle window is called; one that answers true keeps the idle pass going.
    {L"idle-windows", 0, "idle 0\nfirst idle\nsecond idle\nidle 1\nfirst idle\nsecond idle\ntimer\nExitInstance\n"},
    // With a dialog as main window, the dialog manager takes its keys: Tab moves the focus.
    {L"dialog-main keys", 0, "timer\nfocus on Cancel\nExitInstance\n"},
    // With any other main window, keys are translated and dispatched.
    {L"plain-keys", 0, "tab dispatched\ntimer\nExitInstance\n"},
};

TEST(ProcessTest, MessageLoopModes)
{
    for (const LoopCase& c : loopCases) {
        std::string output;
        const long code =
            RunProgram(Helper(L"helper_loop_probe"), std::wstring(L"helper_loop_probe ") + c.mode, &output);
        const std::string mode(c.mode, c.mode + wcslen(c.mode));
        EXPECT_EQ(c.exitCode, code) << mode;
        // The tables are destroyed after the application: in every mode its
        // destructor finds them alive.
        EXPECT_EQ(std::string(c.report) + tablesLine, output) << mode;
    }
}

} // namespace
