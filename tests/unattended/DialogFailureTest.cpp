// The dialog's OK, failing outright while it changes the types: the process
// ends at once with 3, and the types keep their unfinished marks; the next OK
// with the same boxes finishes the job.
// Where the system would swallow a fault that leaves the dialog's window
// procedure (a 32-bit program on 64-bit Windows), the process ends all the
// same: the 32-bit build runs the dialog as that system would (see
// CallbackSeam.cpp); Wine swallows nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/FileAssociation.h"
#include "RegistrySandbox.h"
#include "SeamedRun.h"
#include "StartStates.h"
#include "TestPrinters.h"
#include "ZxApplication.h"

namespace {

const wchar_t dialogCaption[] = L"\u95a2\u9023\u4ed8\u3051";

class DialogFailureTest : public RegistrySandbox {
protected:
    void SetUp() override
    {
        RegistrySandbox::SetUp();
        // Every type associated: the dialog opens with every box checked.
        state = StartStates()[1];
    }

    // Starts the dialog, unchecks every box and presses OK; the run's end.
    SeamedRun ReleaseEveryTypeInTheDialog(const SeamSteering& steering)
    {
        SteeredRun run;
        EXPECT_TRUE(run.Start(RootPath(), L"", steering));
        const HWND dialog = run.WaitForWindow(L"#32770", dialogCaption);
        EXPECT_NE(nullptr, dialog) << "no dialog appeared";
        if (!dialog) {
            run.Kill();
            return run.Finish();
        }
        for (const ZFileType& type : managedFileTypes)
            SendMessageW(GetDlgItem(dialog, type.checkBoxId), BM_SETCHECK, BST_UNCHECKED, 0);
        // As a user's click reaches the button.
        PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        return run.Finish();
    }

    StartState state;
};

TEST_F(DialogFailureTest, AFailureInOkEndsTheProcessWithThreeAndTheNextOkFinishes)
{
    Reset(Entries(state));
    ASSERT_EQ(0, ReleaseEveryTypeInTheDialog(SeamSteering()).exitCode);
    const std::string released = Dump();

    for (const wchar_t* failure : {L"throw", L"abort", L"fault", L"invalid parameter", L"pure call"}) {
        SCOPED_TRACE(Utf8(failure));
        const HMODULE msvcrt = GetModuleHandleW(L"msvcrt.dll");
        // Wine's msvcrt.dll lets no program handle an invalid parameter: it
        // refuses it with an error code, and the OK goes on.
        if (std::wstring(failure) == L"invalid parameter" && !GetProcAddress(msvcrt, "_set_invalid_parameter_handler"))
            continue;
        Reset(Entries(state));
        SeamSteering failing;
        failing.failAt = 3;
        failing.failure = failure;
        failing.swallowCallbackFaults = true;
        const SeamedRun failed = ReleaseEveryTypeInTheDialog(failing);
        EXPECT_EQ(exitUtilityFailed, failed.exitCode) << failed.output;
        EXPECT_EQ(std::string::npos, failed.output.find("swallowed")) << failed.output;
        // Cut short in the middle of a type: its mark says so to the next run.
        const std::string cut = Dump();
        CheckWhole(Root(), state, cut);
        EXPECT_NE(std::string::npos, cut.find("glyphix4.unfinished")) << cut;

        const SeamedRun next = ReleaseEveryTypeInTheDialog(SeamSteering());
        EXPECT_EQ(0, next.exitCode) << next.output;
        EXPECT_EQ(released, Dump()) << "after the next OK";
    }
}

// The dialog's first message reaches its handlers through the dialog
// procedure, before the window procedure's entry has the window: a failure
// there ends the process with 3 all the same, and nothing is changed.
TEST_F(DialogFailureTest, AFailureInTheDialogsFirstMessageEndsTheProcessWithThree)
{
    Reset(Entries(state));
    const std::string start = Dump();
    for (const wchar_t* failure : {L"throw", L"abort", L"fault", L"pure call"}) {
        SCOPED_TRACE(Utf8(failure));
        SteeredRun run;
        SeamSteering failing;
        failing.failEarly = L"first message";
        failing.failure = failure;
        failing.swallowCallbackFaults = true;
        ASSERT_TRUE(run.Start(RootPath(), L"", failing));
        const SeamedRun failed = run.Finish();
        EXPECT_EQ(exitUtilityFailed, failed.exitCode) << failed.output;
        EXPECT_NE(std::string::npos, failed.output.find("failure seam: in the dialog's first message (0030)"))
            << failed.output;
        EXPECT_EQ(std::string::npos, failed.output.find("swallowed")) << failed.output;
        EXPECT_EQ(start, Dump());
    }
}

// A dialog that cannot be made shows nothing and changes nothing, and says
// so: its run ends with 5, and its log says why, with the system's error as
// the system gave it (Wine's dialog manager answers a missing window class
// with 1411, where Windows' CreateWindowEx gives 1407).
TEST_F(DialogFailureTest, ADialogThatCannotBeMadeEndsWithFiveAndSaysWhy)
{
    const struct {
        const wchar_t* how;
        const char* seamSaid;
    } rows[] = {
        {L"no template", "dialog seam: FindResourceW gave error "},
        {L"cannot be made", "dialog seam: DialogBoxIndirectParamW gave -1, error "},
    };
    Reset(Entries(state));
    const std::string start = Dump();
    for (const auto& row : rows) {
        SCOPED_TRACE(Utf8(row.how));
        SteeredRun run;
        SeamSteering unmade;
        unmade.dialogFailure = row.how;
        ASSERT_TRUE(run.Start(RootPath(), L"", unmade));
        const SeamedRun end = run.Finish();
        EXPECT_EQ(exitDialogNotMade, end.exitCode) << end.output;
        const size_t said = end.output.find(row.seamSaid);
        ASSERT_NE(std::string::npos, said) << end.output;
        const unsigned long error = std::strtoul(end.output.c_str() + said + std::strlen(row.seamSaid), nullptr, 10);
        EXPECT_NE(0UL, error) << end.output;
        const std::string line = "] the dialog cannot be made (error " + std::to_string(error) + ": ";
        const size_t at = end.output.find(line);
        ASSERT_NE(std::string::npos, at) << end.output;
        // The system's text follows the code.
        const size_t close = end.output.find("); nothing was changed\r\n", at);
        EXPECT_NE(std::string::npos, close) << end.output;
        EXPECT_GT(close, at + line.size() + 2) << end.output;
        EXPECT_NE(std::string::npos, end.output.find("] exit code 5\r\n")) << end.output;
        EXPECT_EQ(start, Dump());
    }
}

} // namespace
