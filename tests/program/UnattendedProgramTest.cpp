// The utility as installers run it: the built program with options that say
// what to associate and release, started alone, its exit code and the
// registry afterwards, and never a window.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "engine/FileAssociation.h"
#include "ProgramFixture.h"
#include "TestFiles.h"
#include "TestPrinters.h"

namespace {

const ZFileType& ico = managedFileTypes[0];
const ZFileType& cur = managedFileTypes[1];
const ZFileType& vtl = managedFileTypes[2];

const RegEntry otherIcon = Sz(L".ico", L"", L"Other.Icon");
const RegEntry iconContentType = Sz(L".ico", L"Content Type", L"image/x-icon");
const RegEntry otherCursor = Sz(L".cur", L"", L"Other.Cursor");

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

// On Windows HKEY_CLASSES_ROOT shows a user's own .ico over the machine's,
// and a value written there would land in the user's classes, out of sight of
// every other account. The utility changes the machine's classes alone (it
// reads the user's only to say where they win): the user's .ico stays exactly
// as it is, the machine's ends as it does where the user has none, and the
// dialog's boxes show the machine's types.
TEST_F(UnattendedProgramTest, AUsersOwnClassesAreNeverWritten)
{
    const std::vector<RegEntry> userIcon = {Sz(L".ico", L"", L"User.Icon"),
                                            Sz(L".ico", L"Content Type", L"image/x-user-icon"),
                                            Raw(L".ico\\OpenWithProgids", L"User.Icon", REG_NONE, {})};
    struct Step {
        const wchar_t* request;
        std::vector<RegEntry> machine;
    };
    const Step steps[] = {
        {L"/ASSOCIATE", IconAssociated() + CursorAssociated() + VantleAssociated()},
        {L"/RELEASE", IconAsItWas() + CursorReleased()},
    };
    for (const bool userHasIcon : {false, true}) {
        SCOPED_TRACE(userHasIcon ? "the user has a .ico" : "the user has none");
        Reset(Start());
        LoadUserIcon(userHasIcon ? userIcon : std::vector<RegEntry>{});
        for (const Step& step : steps) {
            EXPECT_EQ(0, RunAlone(step.request)) << Utf8(step.request);
            EXPECT_EQ(DumpEntries(step.machine), DumpClasses()) << Utf8(step.request);
            EXPECT_EQ(DumpEntries(userHasIcon ? userIcon : std::vector<RegEntry>{}), DumpUserIcon())
                << Utf8(step.request);
        }
    }

    Reset(IconAssociated() + CursorAssociated());
    LoadUserIcon(userIcon);
    std::vector<UINT> opened;
    EXPECT_EQ(0, Run(std::wstring(), [&](HWND dialog) {
                  opened = Boxes(dialog);
                  Click(dialog, IDCANCEL);
              }));
    EXPECT_EQ((std::vector<UINT>{BST_CHECKED, BST_CHECKED, BST_UNCHECKED}), opened);
    EXPECT_EQ(DumpEntries(userIcon), DumpUserIcon());
}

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
        // The dialog's option is ignored.
        {L"/HWND:1 /ASSOCIATE:vtl /HWND:abc", 0, IconAsItWas() + CursorAssociated() + VantleAssociated()},
        // Quoted words are read as they are without the quotes.
        {L"\"/ASSOCIATE\"", 0, IconAssociated() + CursorAssociated() + VantleAssociated()},
        {L"\"/ASSOCIATE:ico\" /ASSOCIATE:\"vtl\"", 0, IconAssociated() + CursorAssociated() + VantleAssociated()},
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

// Whether the editor is there needs none of the file security that Wine
// does not keep: here too an editor that is missing, or is a folder, gets no
// type, and releases are made all the same.
TEST_F(UnattendedProgramTest, AnEditorThatIsNotAFileBesideTheUtilityGetsNoType)
{
    for (const bool folderInItsPlace : {false, true}) {
        SCOPED_TRACE(folderInItsPlace ? "glyphed.exe is a folder" : "glyphed.exe is missing");
        ASSERT_TRUE(DeleteFileW(EditorPath().c_str()));
        if (folderInItsPlace) {
            ASSERT_TRUE(CreateDirectoryW(EditorPath().c_str(), nullptr));
        }
        Reset(Start());
        std::string output;
        EXPECT_EQ(1, RunAlone(L"/ASSOCIATE:ico,vtl /RELEASE:cur", &output));
        EXPECT_EQ(DumpEntries(IconAsItWas() + CursorReleased()), DumpClasses());
        // A folder opens only with backup semantics, which the check does not ask for.
        const std::string refused = folderInItsPlace ? "cannot be read (error 5: " : "cannot be read (error 2: ";
        EXPECT_NE(std::string::npos, output.find("editor: \"" + Utf8(EditorPath()) + "\" is not safe")) << output;
        EXPECT_NE(std::string::npos, output.find(refused)) << output;
        if (folderInItsPlace) {
            ASSERT_TRUE(RemoveDirectoryW(EditorPath().c_str()));
        }
        ASSERT_TRUE(CopyFileTo(ProgramFolder() + L"glyphed.exe", EditorPath()));
    }
    Reset(Start());
    EXPECT_EQ(0, RunAlone(L"/ASSOCIATE:ico")) << "with the editor back";
    EXPECT_EQ(DumpEntries(IconAssociated() + CursorAssociated()), DumpClasses());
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
        {L"/ASSOCIATE:ico /RELEASE:ICO", 2, unchanged},
        {L"/ASSOCIATE /RELEASE:vtl", 2, unchanged},
        {L"/RELEASE:cur /ASSOCIATE:bogus", 2, unchanged},
        // Beside a request, a word that is none of the options.
        {L"/ASSOCIATE ico,cur", 2, unchanged},
        {L"/ASSOCIATE:ico /S", 2, unchanged},
        {L"picture.ico /ASSOCIATE:vtl /q", 2, unchanged},
        {L"/RELEASE /LOG:a.log /LOG:b.log", 2, unchanged},
    });
}

// A word that names one of the options wrongly, where the dialog would
// otherwise run: no one may be there to answer it.
TEST_F(UnattendedProgramTest, ANearMissEndsWithTwoAtOnceShowingNothingAndChangingNothing)
{
    const std::vector<RegEntry> unchanged = Start();
    RunTable({
        {L"/ASSOCIATES", 2, unchanged},
        {L"/ASSOCIATE=ico", 2, unchanged},
        {L"ASSOCIATE", 2, unchanged},
        {L"/RELEASES:ico", 2, unchanged},
        {L"/ASOCIATE", 2, unchanged},
        {L"--release", 2, unchanged},
        {L"-RELEASE.cur", 2, unchanged},
        {L"/LOG", 2, unchanged},
        {L"/HWND:1 /ASSOC:ico", 2, unchanged},
        // Look-alikes of the prefix and the letters, a slip at the end, a
        // control character, and the quote that an escaped one leaves.
        {L"\uFF0FASSOCIATE", 2, unchanged},
        {L"\u2215RELEASE", 2, unchanged},
        {L"/r\u0435l\u0435as\u0435", 2, unchanged},
        {L"/ASSOCIATX", 2, unchanged},
        {L"\"/ASSO\x07CIATE\"", 2, unchanged},
        {L"\"/LOG:C:\\Logs\\\" /ASSOCIATE\"", 2, unchanged},
    });
}

TEST_F(UnattendedProgramTest, TheUsageGoesWhereTheCallerCanReadItAndTheRunEnds)
{
    Reset(Start());
    const std::string before = DumpClasses();
    for (const ChildOutput outputTo : {ChildOutput::file, ChildOutput::pipe, ChildOutput::none}) {
        SCOPED_TRACE(static_cast<int>(outputTo));
        std::string output;
        EXPECT_EQ(0, RunAlone(L"/?", &output, outputTo));
        if (outputTo != ChildOutput::none) {
            for (const char* part : {"/ASSOCIATE[:types]", "/RELEASE[:types]", "/LOG:file", "/STATUS", "Exit codes: 0 ",
                                     "2 the command line cannot be read", "4 no one could see the dialog",
                                     "5 it cannot be made"})
                EXPECT_NE(std::string::npos, output.find(part)) << part << " in:\n" << output;
        }
        EXPECT_EQ(before, DumpClasses());
    }
}

// The usage offers only what the grammar reads: every form it names, for
// each type word it lists and for all of them, behind either prefix, runs
// without a window and ends with 0.
TEST_F(UnattendedProgramTest, EveryFormTheUsageOffersIsRead)
{
    Reset(Start());
    std::string usage;
    ASSERT_EQ(0, RunAlone(L"/?", &usage));
    // "types: ico,cur,vtl" and whatever words the list goes on with.
    std::vector<std::wstring> types;
    std::smatch found;
    ASSERT_TRUE(std::regex_search(usage, found, std::regex("types: ([^\r\n]*)"))) << usage;
    const std::string list = found[1];
    const std::regex typeWord("[A-Za-z.]+");
    for (std::sregex_iterator word(list.begin(), list.end(), typeWord), end; word != end; ++word) {
        const std::string type = word->str();
        if (type != "or" && type != "and")
            types.push_back(std::wstring(type.begin(), type.end()));
    }
    ASSERT_FALSE(types.empty()) << usage;
    std::wstring allTypes;
    for (const std::wstring& type : types)
        allTypes += (allTypes.empty() ? L"" : L",") + type;

    // "/NAME", "/NAME[:types]", "/NAME:file".
    std::vector<std::wstring> forms;
    const std::regex option("(^|\\s)/([A-Z?]+)(\\[:types\\]|:file)?");
    for (std::sregex_iterator at(usage.begin(), usage.end(), option), end; at != end; ++at) {
        const std::string name = (*at)[2];
        const std::string value = (*at)[3];
        for (const wchar_t* prefix : {L"/", L"-"}) {
            const std::wstring word = prefix + std::wstring(name.begin(), name.end());
            const std::wstring withList = word + L":";
            if (value == ":file") {
                forms.push_back(word + L":\"" + folder + L"usage forms.log\" /ASSOCIATE");
                continue;
            }
            forms.push_back(word);
            if (value.empty())
                continue;
            for (const std::wstring& type : types)
                forms.push_back(withList + type);
            forms.push_back(withList + allTypes);
        }
    }
    ASSERT_LT(1u, forms.size()) << usage;
    for (const std::wstring& form : forms) {
        EXPECT_EQ(0, RunAlone(form)) << Utf8(form) << "\nas the usage offers it:\n" << usage;
    }
    DeleteFileW((folder + L"usage forms.log").c_str());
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

// Words that name none of the options are left to the dialog, which ignores
// them.
TEST_F(UnattendedProgramTest, WithoutTheOptionsTheDialogRuns)
{
    for (const wchar_t* arguments : {L"picture.ico /q", L"-S /HWND=12"}) {
        SCOPED_TRACE(Utf8(arguments));
        Reset(Start());
        const std::string before = DumpClasses();
        EXPECT_EQ(0, Run(arguments, [](HWND dialog) { Click(dialog, IDCANCEL); }));
        EXPECT_EQ(before, DumpClasses());
    }
}

} // namespace
