// "/STATUS": for each type, what the machine's classes name, whether the
// editor's registration lists it, and what this account's own choice names;
// then the registration. It reads only: nothing changes, and it ends with 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssociationStates.h"
#include "engine/FileAssociation.h"
#include "RegistrySandbox.h"
#include "SeamedRun.h"
#include "TestPrinters.h"

namespace {

const ZFileType& ico = managedFileTypes[0];
const ZFileType& cur = managedFileTypes[1];
const ZFileType& vtl = managedFileTypes[2];

const char header[] = "type  machine's classes       registered  this account's choice";

// The status's lines in the run's output, from its header on; the seam adds
// lines of its own before and after them.
std::string StatusLines(const std::string& output)
{
    const size_t at = output.find(header);
    if (at == std::string::npos)
        return "(no status)\n" + output;
    std::string lines;
    size_t line = at;
    for (int count = 0; count < 5 && line < output.size(); ++count) {
        const size_t end = output.find("\r\n", line);
        lines += output.substr(line, end - line) + "\n";
        line = end == std::string::npos ? output.size() : end + 2;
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
        {"nothing", {}, {},
         ".ico  none                    no          none\n"
         ".cur  none                    no          none\n"
         ".vtl  none                    no          none\n"
         "registration: none\n"},
        {"every type associated and registered",
         ProductAssociation(ico) + ProductAssociation(cur) + ProductAssociation(vtl), allRegistered,
         ".ico  the editor              yes         none\n"
         ".cur  the editor              yes         none\n"
         ".vtl  the editor              yes         none\n"
         "registration: .ico .cur .vtl\n"},
        // Another program's ProgID, in any text; one associated by an older
        // version, which registered nothing; a change cut short.
        {"another ProgID, unregistered, unfinished",
         std::vector<RegEntry>{Sz(L".ico", L"", L"Other.\u30a2\u30a4\u30b3\u30f3"),
                               Sz(L".vtl", unfinishedValueName, L"associate")} +
             ProductAssociation(cur),
         {},
         ".ico  \"Other.\xE3\x82\xA2\xE3\x82\xA4\xE3\x82\xB3\xE3\x83\xB3\"            no          none\n"
         ".cur  the editor              no          none\n"
         ".vtl  unfinished              no          none\n"
         "registration: none\n"},
        {"the registration cut short", ProductAssociation(ico),
         std::vector<RegEntry>{Sz(L"Glyphix4", unfinishedValueName, L"registration"),
                               Sz(L"Glyphix4\\Capabilities\\FileAssociations", L".ico", ico.progId)},
         ".ico  the editor              yes         none\n"
         ".cur  none                    no          none\n"
         ".vtl  none                    no          none\n"
         "registration: .ico (unfinished)\n"},
        {"another program's registration of that name", ProductAssociation(ico),
         std::vector<RegEntry>{Sz(L"RegisteredApplications", L"Glyphix4", L"Software\\Glyphix\\Capabilities"),
                               Sz(L"Glyphix4\\Capabilities\\FileAssociations", L".ico", ico.progId)},
         ".ico  the editor              no          none\n"
         ".cur  none                    no          none\n"
         ".vtl  none                    no          none\n"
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
        EXPECT_EQ(std::string(header) + "\n" + row.said, StatusLines(run.output));
        EXPECT_EQ(classes, Dump());
        EXPECT_EQ(software, DumpSoftware());
    }
}

// The status keeps no record, and beside a request it is not read.
TEST_F(StatusTest, ItKeepsNoRecordAndStandsBesideNoRequest)
{
    Reset({});
    ResetSoftware({});
    SeamedRun run = RunSeamed(RootPath(), L"/STATUS /LOG:status.log");
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("started")) << run.output;
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"status.log"));

    run = RunSeamed(RootPath(), L"/ASSOCIATE /STATUS");
    EXPECT_EQ(2, run.exitCode) << run.output;
    EXPECT_EQ(0, run.changes) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("cannot read the command line at \"/STATUS\"")) << run.output;
    EXPECT_EQ("", Dump());
}

} // namespace
