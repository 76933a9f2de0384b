// Where the utility reads and changes the types: only in the machine's
// classes, HKEY_LOCAL_MACHINE\Software\Classes, which a run opens once (and
// HKEY_LOCAL_MACHINE\Software once, for the editor's registration). The
// seamed copy of the whole program counts its registry calls by the
// predefined key they name (RegistryRootSeam.cpp): none may name
// HKEY_CLASSES_ROOT, which on Windows merges the classes of the user who runs
// the program over the machine's, and splits a type between the two.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssociationStates.h"
#include "ChildProcess.h"
#include "engine/FileAssociation.h"
#include "RegistrySandbox.h"
#include "SeamedRun.h"
#include "TestPrinters.h"

namespace {

const wchar_t dialogCaption[] = L"\u95a2\u9023\u4ed8\u3051";
const ZFileType& ico = managedFileTypes[0];
const ZFileType& cur = managedFileTypes[1];
const ZFileType& vtl = managedFileTypes[2];
const RegEntry otherIcon = Sz(L".ico", L"", L"Other.Icon");

// The line in which the seam counts the calls by the key they name.
std::string RootsLine(const std::string& output)
{
    const size_t at = output.find("registry roots: ");
    if (at == std::string::npos)
        return "(not said)";
    return output.substr(at, output.find('\n', at) - at);
}

// The dialog of the seamed program, on the scratch key, closed with OK as
// it opened.
std::string RunDialogWithOk(const std::wstring& rootPath, long& exitCode)
{
    const std::wstring program = ProgramFolder() + L"helper_seamed_glyphassoc.exe";
    SetEnvironmentVariableW(L"GLYPHASSOC_SEAM_ROOT", rootPath.c_str());
    ChildProcess child;
    const testing::AssertionResult started = child.Start(program, Quoted(program));
    SetEnvironmentVariableW(L"GLYPHASSOC_SEAM_ROOT", nullptr);
    EXPECT_TRUE(started);
    const HWND dialog = child.WaitForWindow(L"#32770", dialogCaption);
    EXPECT_NE(nullptr, dialog) << "no dialog appeared";
    child.WaitUntilIdle();
    if (dialog)
        PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    exitCode = child.WaitForExit();
    return child.Output();
}

class MachineClassesTest : public RegistrySandbox {
protected:
    // The machine's Software\Classes as a key that the program may read but
    // not change.
    void LockClasses() { LockKey(HKEY_CURRENT_USER, (RootPath() + L"\\Software\\Classes").c_str()); }
    void UnlockClasses() { UnlockKey(HKEY_CURRENT_USER, (RootPath() + L"\\Software\\Classes").c_str()); }
};

TEST_F(MachineClassesTest, NoCallNamesTheClassesRootAndEachRunOpensTheMachinesClassesOnce)
{
    const std::vector<RegEntry> associated = std::vector<RegEntry>{Moved(otherIcon, L".ico", backupValueName)} +
                                             ProductAssociation(ico) + ProductAssociation(cur) +
                                             ProductAssociation(vtl);
    // The classes, and Software for the editor's registration: each once.
    const std::string once = "registry roots: HKEY_CLASSES_ROOT 0, HKEY_LOCAL_MACHINE 2";

    Reset({otherIcon});
    SeamedRun run = RunSeamed(RootPath(), L"/ASSOCIATE");
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_EQ(once, RootsLine(run.output)) << "/ASSOCIATE";
    EXPECT_EQ(DumpEntries(associated), Dump());

    // The dialog opens with every type associated, and OK keeps them so.
    long exitCode = -1;
    const std::string output = RunDialogWithOk(RootPath(), exitCode);
    EXPECT_EQ(0, exitCode) << output;
    EXPECT_EQ(once, RootsLine(output)) << "the dialog's OK";
    EXPECT_EQ(DumpEntries(associated), Dump());

    run = RunSeamed(RootPath(), L"/RELEASE");
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_EQ(once, RootsLine(run.output)) << "/RELEASE";
    EXPECT_EQ(DumpEntries({otherIcon}), Dump());
}

TEST_F(MachineClassesTest, ClassesThatCannotBeOpenedForAChangeEndTheRunWithOneAndNothingIsWritten)
{
    for (const wchar_t* request : {L"/ASSOCIATE", L"/RELEASE"}) {
        SCOPED_TRACE(Utf8(request));
        const std::vector<RegEntry> start = std::vector<RegEntry>{otherIcon} + ProductAssociation(cur);
        Reset(start);
        LockClasses();
        const SeamedRun run = RunSeamed(RootPath(), request);
        UnlockClasses();
        EXPECT_EQ(1, run.exitCode) << run.output;
        EXPECT_NE(std::string::npos,
                  run.output.find("HKEY_LOCAL_MACHINE\\Software\\Classes cannot be opened (error 5: "))
            << run.output;
        EXPECT_EQ(0, run.changes) << run.output;
        EXPECT_EQ(DumpEntries(start), Dump());
    }
}

} // namespace
