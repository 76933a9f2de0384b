// "/STATUS": for each type, what the machine's classes name, whether the
// editor's registration lists it, and what this account's own choice names;
// then the registration, as lines of the run's record. It reads only:
// nothing changes, and it ends with 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssociationStates.h"
#include "RegistrySandbox.h"
#include "SeamedRun.h"
#include "TestPrinters.h"
#include "engine/FileAssociation.h"

namespace {

const ZFileType& ico = managedFileTypes[0];
const ZFileType& cur = managedFileTypes[1];
const ZFileType& vtl = managedFileTypes[2];

// The status's lines in the run's output, without the time and process id
// in front of each; the seam adds lines of its own before and after them.
std::string StatusLines(const std::string& output)
{
    std::string lines;
    for (size_t line = 0; line < output.size();) {
        size_t end = output.find('\n', line);
        end = end == std::string::npos ? output.size() : end;
        const std::string text = output.substr(line, end - line);
        const size_t at = text.find("] ");
        if (at != std::string::npos && (text.find(": the machine's classes name ") != std::string::npos ||
                                        text.find("] registration: ") != std::string::npos))
            lines += text.substr(at + 2, text.size() - at - 2 - (text.back() == '\r' ? 1 : 0)) + "\n";
        line = end + 1;
    }
    return lines;
}

class StatusTest : public RegistrySandbox {};

TEST_F(StatusTest, EachStateIsShownAndNothingChanges)
{
    const std::vector<RegEntry> allRegistered = EditorRegistration({&ico, &cur, &vtl}, productApplicationDescription);
    const struct Row {
        const char* name;
        std::vector<RegEntry> classes;
        std::vector<RegEntry> software;
        const char* said; // the lines after the header
    } rows[] = {
        {"nothing",
         {},
         {},
         ".ico: the machine's classes name nothing, not registered, this account's choice names nothing\n"
         ".cur: the machine's classes name nothing, not registered, this account's choice names nothing\n"
         ".vtl: the machine's classes name nothing, not registered, this account's choice names nothing\n"
         "registration: none\n"},
        {"every type associated and registered",
         ProductAssociation(ico) + ProductAssociation(cur) + ProductAssociation(vtl), allRegistered,
         ".ico: the machine's classes name Glyphix4.Icon (the editor), registered, "
         "this account's choice names nothing\n"
         ".cur: the machine's classes name Glyphix4.Cursor (the editor), registered, "
         "this account's choice names nothing\n"
         ".vtl: the machine's classes name Glyphix4.VantleIcon (the editor), registered, "
         "this account's choice names nothing\n"
         "registration: .ico .cur .vtl\n"},
        // Another program's ProgID, in any text; one associated by an older
        // version, which registered nothing; a change cut short.
        {"another ProgID, unregistered, unfinished",
         std::vector<RegEntry>{Sz(L".ico", L"", L"Other.\u30a2\u30a4\u30b3\u30f3"),
                               Sz(L".vtl", unfinishedValueName, L"associate")} +
             ProductAssociation(cur),
         {},
         ".ico: the machine's classes name Other.\xE3\x82\xA2\xE3\x82\xA4\xE3\x82\xB3\xE3\x83\xB3, not registered, "
         "this account's choice names nothing\n"
         ".cur: the machine's classes name Glyphix4.Cursor (the editor), not registered, "
         "this account's choice names nothing\n"
         ".vtl: the machine's classes name nothing (unfinished), not registered, "
         "this account's choice names nothing\n"
         "registration: none\n"},
        {"the registration cut short", ProductAssociation(ico),
         std::vector<RegEntry>{Sz(L"Glyphix4", unfinishedValueName, L"registration"),
                               Sz(L"Glyphix4\\Capabilities\\FileAssociations", L".ico", ico.progId)},
         ".ico: the machine's classes name Glyphix4.Icon (the editor), registered, "
         "this account's choice names nothing\n"
         ".cur: the machine's classes name nothing, not registered, this account's choice names nothing\n"
         ".vtl: the machine's classes name nothing, not registered, this account's choice names nothing\n"
         "registration: .ico (unfinished)\n"},
        {"another program's registration of that name", ProductAssociation(ico),
         std::vector<RegEntry>{Sz(L"RegisteredApplications", L"Glyphix4", L"Software\\Glyphix\\Capabilities"),
                               Sz(L"Glyphix4\\Capabilities\\FileAssociations", L".ico", ico.progId)},
         ".ico: the machine's classes name Glyphix4.Icon (the editor), not registered, "
         "this account's choice names nothing\n"
         ".cur: the machine's classes name nothing, not registered, this account's choice names nothing\n"
         ".vtl: the machine's classes name nothing, not registered, this account's choice names nothing\n"
         "registration: another program's\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset(row.classes);
        ResetSoftware(row.software);
        const std::string classes = Dump();
        const std::string software = DumpSoftware();
        const SeamedRun run = RunSeamed(RootPath(), L"/STATUS");
        EXPECT_EQ(0, run.exitCode) << run.output;
        EXPECT_EQ(0, run.changes) << run.output;
        EXPECT_EQ(row.said, StatusLines(run.output)) << run.output;
        EXPECT_EQ(classes, Dump());
        EXPECT_EQ(software, DumpSoftware());
    }
}

// The running account's own choice, where it wins over the machine's
// classes: a UserChoice of another program is named, one of the editor's
// own ProgID is none. The seamed run's account is the scratch key's "User".
TEST_F(StatusTest, TheAccountsOwnChoiceIsShownWhereItWins)
{
    Reset(ProductAssociation(ico) + ProductAssociation(cur));
    HKEY user = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, (RootPath() + L"\\User").c_str(), 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &user, nullptr));
    LoadEntries(user, {Sz(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.ico\\UserChoice",
                          L"ProgId", L"Viewer.Icon"),
                       Sz(L"Software\\Classes\\.cur", L"", L"Glyphix4.Cursor")});
    const std::string before = DumpKey(user);
    const SeamedRun run = RunSeamed(RootPath(), L"/STATUS");
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_EQ(".ico: the machine's classes name Glyphix4.Icon (the editor), not registered, "
              "this account's choice names Viewer.Icon\n"
              ".cur: the machine's classes name Glyphix4.Cursor (the editor), not registered, "
              "this account's choice names nothing\n"
              ".vtl: the machine's classes name nothing, not registered, this account's choice names nothing\n"
              "registration: none\n",
              StatusLines(run.output))
        << run.output;
    EXPECT_EQ(before, DumpKey(user)) << "the account's keys are read, never written";
    RegCloseKey(user);
}

// Beside a request the status is not read, and nothing is done.
TEST_F(StatusTest, ItStandsBesideNoRequest)
{
    Reset({});
    const SeamedRun run = RunSeamed(RootPath(), L"/ASSOCIATE /STATUS");
    EXPECT_EQ(2, run.exitCode) << run.output;
    EXPECT_EQ(0, run.changes) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("cannot read the command line at \"/STATUS\"")) << run.output;
    EXPECT_EQ("", StatusLines(run.output));
    EXPECT_EQ("", Dump());
}

} // namespace
