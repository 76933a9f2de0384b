// The utility without its dialog where a type cannot be written: the others
// are done all the same, and the exit code says that one was not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssociationStates.h"
#include "engine/FileAssociation.h"
#include "RegistrySandbox.h"
#include "SeamedRun.h"
#include "TestPrinters.h"

namespace {

const std::wstring backup = backupValueName;
const ZFileType& ico = managedFileTypes[0];
const ZFileType& cur = managedFileTypes[1];
const ZFileType& vtl = managedFileTypes[2];

const RegEntry otherIcon = Sz(L".ico", L"", L"Other.Icon");
const RegEntry otherCursor = Sz(L".cur", L"", L"Other.Cursor");

std::vector<RegEntry> AssociatedOver(const ZFileType& type, const RegEntry& previous)
{
    return ProductAssociation(type) + std::vector<RegEntry>{Moved(previous, type.extension, backup)};
}

class UnattendedSeamTest : public RegistrySandbox {};

TEST_F(UnattendedSeamTest, ATypeThatCannotBeWrittenEndsWithOneAndTheOthersAreDone)
{
    struct Row {
        const char* name;
        std::vector<RegEntry> start;
        std::wstring locked;
        const wchar_t* request;
        std::vector<RegEntry> end;
    } rows[] = {
        {"associate, the cursor's extension locked",
         {otherIcon, otherCursor},
         L".cur",
         L"/ASSOCIATE",
         AssociatedOver(ico, otherIcon) + std::vector<RegEntry>{otherCursor} + ProductAssociation(vtl)},
        {"release, the cursor's extension locked",
         AssociatedOver(ico, otherIcon) + AssociatedOver(cur, otherCursor) + ProductAssociation(vtl), L".cur",
         L"-release", std::vector<RegEntry>{otherIcon} + AssociatedOver(cur, otherCursor)},
        {"associate, the cursor's ProgID key locked",
         std::vector<RegEntry>{otherIcon, otherCursor} + ProductEditorKey(cur), cur.progId, L"/Associate:ICO,.cur,vtl",
         AssociatedOver(ico, otherIcon) +
             std::vector<RegEntry>{otherCursor, Sz(L".cur", unfinishedValueName, L"associate")} +
             ProductEditorKey(cur) + ProductAssociation(vtl)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset(row.start);
        Lock(row.locked.c_str());
        const SeamedRun run = RunSeamed(RootPath(), row.request);
        EXPECT_EQ(1, run.exitCode) << run.output;
        EXPECT_EQ(DumpEntries(row.end), Dump());

        // Once it can be written, the same request finishes the type.
        Unlock(row.locked.c_str());
        EXPECT_EQ(0, RunSeamed(RootPath(), row.request).exitCode);
        const bool associate = row.request[1] == L'A';
        const std::vector<RegEntry> done =
            associate ? AssociatedOver(ico, otherIcon) + AssociatedOver(cur, otherCursor) + ProductAssociation(vtl)
                      : std::vector<RegEntry>{otherIcon, otherCursor};
        EXPECT_EQ(DumpEntries(done), Dump()) << "after the next run";
    }
}

} // namespace
