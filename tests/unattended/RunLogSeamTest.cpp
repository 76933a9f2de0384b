// A log path that Wine cannot make what Windows has there: a junction, a
// pipe, a share. The file security seam answers for the path as Windows would; the
// run does not use it, goes on as without its log, and says why on standard
// output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssociationStates.h"
#include "RegistrySandbox.h"
#include "SeamedRun.h"
#include "TestFiles.h"
#include "TestPrinters.h"

namespace {

const RegEntry otherIcon = Sz(L".ico", L"", L"Other.Icon");

class RunLogSeamTest : public RegistrySandbox {};

TEST_F(RunLogSeamTest, ALogPathThatIsAJunctionOrAPipeIsNotUsed)
{
    // A file of the test's own stands in for what the path names, so that
    // the run opens it as Wine can.
    const std::wstring path = TempFolder() + L"glyphassoc-log-" + std::to_wstring(GetCurrentProcessId()) + L".log";
    const struct {
        const char* name;
        std::wstring answer;
        std::string reason;
    } rows[] = {
        {"a junction", L"tag=A0000003", "is a link"},
        {"a symbolic link", L"tag=A000000C", "is a link"},
        {"a pipe", L"type=3", "is not a disk file"},
        // Its server decides where a share's path leads.
        {"a file on a share", L"final=\\\\?\\UNC\\server\\share\\glyphassoc.log", "leads elsewhere"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(CreateEmptyFile(path));
        Reset({otherIcon});
        SetEnvironmentVariableW(L"GLYPHASSOC_SEAM_SECURITY", (path + L"*" + row.answer).c_str());
        const SeamedRun run = RunSeamed(RootPath(), L"/RELEASE:ico \"/LOG:" + path + L"\"");
        SetEnvironmentVariableW(L"GLYPHASSOC_SEAM_SECURITY", nullptr);
        EXPECT_EQ(0, run.exitCode) << run.output;
        EXPECT_EQ(DumpEntries({otherIcon}), Dump());
        const std::string said = "log: \"" + Utf8(path) + "\" " + row.reason + "; it is not used";
        EXPECT_NE(std::string::npos, run.output.find(said)) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("left to another program")) << run.output;
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
        EXPECT_EQ(0u, data.nFileSizeLow) << "written to";
        DeleteFileW(path.c_str());
    }
}

} // namespace
