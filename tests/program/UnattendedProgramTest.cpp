// The utility as installers run it: the built program with options that say
// what to associate and release, started alone, its exit code and the
// registry afterwards, and never a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FileAssociation.h"
#include "ProgramFixture.h"
#include "TestPrinters.h"

namespace {

const ZFileType& ico = managedFileTypes[0];
const ZFileType& cur = managedFileTypes[1];
const ZFileType& vtl = managedFileTypes[2];

const RegEntry otherIcon = Sz(L".ico", L"", L"Other.Icon");
const RegEntry iconContentType = Sz(L".ico", L"Content Type", L"image/x-icon");
const RegEntry otherCursor = Sz(L".cur", L"", L"Other.Cursor");

struct Window {
    std::wstring className;
    std::wstring caption;
};

struct WindowsOfProcess {
    DWORD processId;
    std::vector<Window> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<WindowsOfProcess*>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == search->processId) {
        wchar_t className[256] = {};
        wchar_t caption[256] = {};
        GetClassNameW(window, className, 256);
        GetWindowTextW(window, caption, 256);
        search->found.push_back({className, caption});
    }
    return TRUE;
}

std::string Describe(const std::vector<Window>& windows)
{
    std::string text;
    for (const Window& window : windows)
        text += " [" + Utf8(window.className) + " \"" + Utf8(window.caption) + "\"]";
    return text;
}

// One command line, and how each type ends.
struct Row {
    std::wstring arguments;
    long exitCode;
    std::vector<RegEntry> end;
};

class UnattendedProgramTest : public ProgramFixture {
protected:
    // .ico another program's, .cur associated over another program's, .vtl nowhere.
    std::vector<RegEntry> Start() const
    {
        return std::vector<RegEntry>{otherIcon, iconContentType} + CursorAssociated();
    }

    std::vector<RegEntry> IconAssociated() const
    {
        return Associated(ico) + std::vector<RegEntry>{Moved(otherIcon, L".ico", backupValueName), iconContentType};
    }
    std::vector<RegEntry> IconAsItWas() const { return {otherIcon, iconContentType}; }
    std::vector<RegEntry> CursorAssociated() const
    {
        return Associated(cur) + std::vector<RegEntry>{Moved(otherCursor, L".cur", backupValueName)};
    }
    std::vector<RegEntry> CursorReleased() const { return {otherCursor}; }
    std::vector<RegEntry> VantleAssociated() const { return Associated(vtl); }

    // Runs the utility with arguments to its end, touching nothing of it;
    // every window it had meanwhile is recorded.
    long RunAlone(const std::wstring& arguments)
    {
        ChildProcess child;
        EXPECT_TRUE(child.Start(program, Quoted(program) + L" " + arguments, folder));
        WindowsOfProcess windows = {child.Id(), {}};
        const DWORD started = GetTickCount();
        while (child.Handle() && WaitForSingleObject(child.Handle(), 5) == WAIT_TIMEOUT &&
               GetTickCount() - started < 60000)
            EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
        EXPECT_TRUE(windows.found.empty()) << Utf8(arguments) << " showed" << Describe(windows.found);
        return child.WaitForExit(0);
    }

    void RunTable(const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            SCOPED_TRACE(Utf8(row.arguments));
            Reset(Start());
            EXPECT_EQ(row.exitCode, RunAlone(row.arguments));
            const std::string end = DumpEntries(row.end);
            EXPECT_EQ(end, DumpClasses());
            if (row.exitCode != 0)
                continue;
            // A second identical run changes nothing.
            EXPECT_EQ(0, RunAlone(row.arguments)) << "run again";
            EXPECT_EQ(end, DumpClasses()) << "run again";
        }
    }
};

TEST_F(UnattendedProgramTest, AssociateOptions)
{
    RunTable({
        {L"/ASSOCIATE", 0, IconAssociated() + CursorAssociated() + VantleAssociated()},
        {L"-associate", 0, IconAssociated() + CursorAssociated() + VantleAssociated()},
        {L"/Associate:.ico,cur", 0, IconAssociated() + CursorAssociated()},
        {L"/ASSOCIATE:VTL", 0, IconAsItWas() + CursorAssociated() + VantleAssociated()},
        // Options add up, and a type named twice alike is named once.
        {L"/ASSOCIATE:ico -ASSOCIATE:.Vtl", 0, IconAssociated() + CursorAssociated() + VantleAssociated()},
        {L"/ASSOCIATE:ico,ICO -associate:.ico", 0, IconAssociated() + CursorAssociated()},
        // Nothing else on the command line is looked at.
        {L"/HWND:1 /ASSOCIATE:vtl /HWND:abc", 0, IconAsItWas() + CursorAssociated() + VantleAssociated()},
        {L"picture.ico /ASSOCIATE:vtl /q", 0, IconAsItWas() + CursorAssociated() + VantleAssociated()},
    });
}

TEST_F(UnattendedProgramTest, ReleaseOptionsAndBoth)
{
    RunTable({
        // The icon type is another program's: releasing it changes nothing.
        {L"/RELEASE", 0, IconAsItWas() + CursorReleased()},
        {L"-Release:CUR", 0, IconAsItWas() + CursorReleased()},
        {L"/RELEASE:ico,.vtl", 0, IconAsItWas() + CursorAssociated()},
        {L"/ASSOCIATE:ico,vtl /RELEASE:cur", 0, IconAssociated() + CursorReleased() + VantleAssociated()},
        {L"-release:cur -associate:vtl", 0, IconAsItWas() + CursorReleased() + VantleAssociated()},
    });
}

TEST_F(UnattendedProgramTest, ARequestThatCannotBeReadChangesNothingAndEndsWithTwo)
{
    const std::vector<RegEntry> unchanged = Start();
    RunTable({
        {L"/ASSOCIATE:", 2, unchanged},
        {L"/RELEASE:ico,", 2, unchanged},
        {L"/ASSOCIATE:,ico", 2, unchanged},
        {L"/ASSOCIATE:ico,,cur", 2, unchanged},
        {L"/ASSOCIATE:bmp", 2, unchanged},
        {L"/ASSOCIATE:.", 2, unchanged},
        {L"/ASSOCIATE:.ico;.cur", 2, unchanged},
        {L"/ASSOCIATE:ico, cur", 2, unchanged},
        {L"/ASSOCIATE:\"ico\"", 2, unchanged},
        {L"/ASSOCIATE:ico /RELEASE:ICO", 2, unchanged},
        {L"/ASSOCIATE /RELEASE:vtl", 2, unchanged},
        {L"/RELEASE:cur /ASSOCIATE:bogus", 2, unchanged},
    });
}

// The dialog's OK with its boxes and the options that name the same changes
// leave the same registry.
TEST_F(UnattendedProgramTest, OptionsAndTheDialogLeaveTheSameRegistry)
{
    struct Case {
        const char* name;
        std::vector<RegEntry> start;
        std::vector<bool> boxes;
        std::wstring arguments;
    };
    const Case cases[] = {
        {"some associated, some released", Start(), {true, false, true}, L"/ASSOCIATE:ico,vtl /RELEASE:cur"},
        {"all associated", Start(), {true, true, true}, L"/ASSOCIATE"},
        {"all released", Start(), {false, false, false}, L"/RELEASE"},
        {"over an older version's association",
         AssociatedByAnOlderVersion(ico) + AssociatedByAnOlderVersion(vtl) + CursorReleased(),
         {true, true, false},
         L"/RELEASE:vtl /ASSOCIATE:cur,ico"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(c.start);
        EXPECT_EQ(0, Run(L"", [&](HWND dialog) {
                      for (size_t i = 0; i < managedTypeCount; ++i)
                          SetBox(dialog, managedFileTypes[i], c.boxes[i]);
                      Click(dialog, IDOK);
                  }));
        const std::string afterDialog = DumpClasses();

        Reset(c.start);
        EXPECT_EQ(0, RunAlone(c.arguments));
        EXPECT_EQ(afterDialog, DumpClasses());
    }
}

// Words that only look like the options are ignored, as every other option
// is: the dialog runs.
TEST_F(UnattendedProgramTest, WithoutTheOptionsTheDialogRuns)
{
    for (const wchar_t* arguments :
         {L"ASSOCIATE", L"/ASSOCIATED", L"/ASSOCIATE-ico", L"-RELEASE.cur", L"/RELEASES:ico"}) {
        SCOPED_TRACE(Utf8(arguments));
        Reset(Start());
        const std::string before = DumpClasses();
        EXPECT_EQ(0, Run(arguments, [](HWND dialog) { Click(dialog, IDCANCEL); }));
        EXPECT_EQ(before, DumpClasses());
    }
}

} // namespace
