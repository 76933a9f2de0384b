// The parser on a process's own command line: a probe program started with
// chosen command lines reports the text behind its program name and what it
// parsed from it.
#include <gtest/gtest.h>

#include <string>

#include "ChildProcess.h"
#include "TestFiles.h"
#include "TestPrinters.h"

namespace {

std::wstring Probe()
{
    return ProgramFolder() + L"helper_command_line_probe.exe";
}

struct ProcessCase {
    const char* name;
    std::wstring commandLine; // as the probe sees it, program name included
    const char* report;       // UTF-8
};

const ProcessCase processCases[] = {
    {"program name only", L"probe", "text []\n"},
    {"program name and blanks", L"probe  \t ", "text []\n"},
    {"options", L"probe /HWND:1234 -x", "text [/HWND:1234 -x]\noption [HWND:1234]\noption [x]\n"},
    {"quoted program name with blanks", L"\"C:\\some folder\\probe.exe\" -a \"b c\"",
     "text [-a \"b c\"]\noption [a]\nargument [b c]\n"},
    {"quoted name runs into the first token", L"\"probe\"-x y", "text [-x y]\noption [x]\nargument [y]\n"},
    {"unterminated quoted program name", L"\"C:\\some folder\\probe.exe -a b", "text []\n"},
    {"empty quoted program name", L"\"\" a", "text [a]\nargument [a]\n"},
    // An unquoted program name ends at the first white space, quotes or not.
    {"quote inside an unquoted program name", L"pro\"g x\" y", "text [x\" y]\nargument [x\"]\nargument [y]\n"},
    {"tab after the program name", L"probe\t\t-x", "text [-x]\noption [x]\n"},
    // Leading white space means there is no program name to remove.
    {"leading blank", L" probe -x", "text [probe -x]\noption [x]\nargument [probe]\n"},
    {"leading tab", L"\t\"probe\" a", "text [\"probe\" a]\nargument [probe]\nargument [a]\n"},
    {"non-ASCII", L"probe /\u540d\u524d \"\u30a2 \u30a4\"",
     "text [/\u540d\u524d \"\u30a2 \u30a4\"]\noption [\u540d\u524d]\nargument [\u30a2 \u30a4]\n"},
};

TEST(ZCommandLineProcessTest, ProbeReportsItsOwnCommandLine)
{
    for (const ProcessCase& c : processCases) {
        std::string output;
        EXPECT_EQ(0, RunProgram(Probe(), c.commandLine, &output)) << c.name;
        EXPECT_EQ(std::string(c.report), output) << c.name << ": " << Utf8(c.commandLine);
    }
}

TEST(ZCommandLineProcessTest, UnquotedPathOfAnExistingFileIsOneArgument)
{
    const std::wstring folder = TempFolder() + L"probe \u30d5\u30a9\u30eb\u30c0";
    ASSERT_TRUE(MakeFolder(folder));
    const std::wstring file = folder + L"\\a cursor.cur";
    ASSERT_TRUE(CreateEmptyFile(file));

    std::string output;
    const long code = RunProgram(Probe(), L"\"C:\\some folder\\probe.exe\" -HWND:42 " + file, &output);
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
    EXPECT_EQ(0, code);
    EXPECT_EQ("text [-HWND:42 " + Utf8(file) + "]\noption [HWND:42]\nargument [" + Utf8(file) + "]\n", output);
}

TEST(ZCommandLineProcessTest, LongTokensReachTheProbeWhole)
{
    const std::wstring longOption(400, L'o');
    const std::wstring longArgument(300, L'a');
    std::string output;
    EXPECT_EQ(0, RunProgram(Probe(), L"probe -" + longOption + L" " + longArgument, &output));
    EXPECT_EQ("text [-" + Utf8(longOption) + " " + Utf8(longArgument) + "]\noption [" + Utf8(longOption) +
                  "]\nargument [" + std::string(260, 'a') + "]\nargument [" + std::string(40, 'a') + "]\n",
              output);
}

} // namespace
