// A run's record of an associated type names the running account's own
// choice where it wins over the machine's classes; the result does not
// change, since the machine's association is done.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "request/AssociationRequest.h"
#include "TestFiles.h"
#include "UserSandbox.h"

namespace {

// The lines of the record that name a type, without the time and process id
// in front or the line's end.
std::vector<std::string> TypeLines(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t text = line.find("] ");
        if (text != std::string::npos && line.compare(text + 2, 1, ".") == 0)
            lines.push_back(line.substr(text + 2));
    }
    return lines;
}

class OwnChoiceLogTest : public RegistrySandbox {};

TEST_F(OwnChoiceLogTest, AnAssociatedTypesLineNamesTheAccountsOwnChoiceWhereItWins)
{
    ZAssociationRequest request;
    request.changes = {ZTypeChange::associate, ZTypeChange::associate, ZTypeChange::release};
    const std::vector<RegEntry> choices = {
        Sz(UserChoiceKey(L".ico"), L"ProgId", L"Viewer.Icon"),
        Sz(L"Software\\Classes\\.cur", L"", L"Glyphix4.Cursor"), // the editor's: no choice of another
        Sz(UserChoiceKey(L".vtl"), L"ProgId", L"Viewer.Vantle"), // released: not said
    };
    struct Row {
        const char* name;
        std::vector<RegEntry> user;
        const char* icoTail;
    } rows[] = {
        {"no choice of its own", {}, ""},
        {"choices of its own", choices, ", but this account's own choice \"Viewer.Icon\" opens it"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset({Sz(L".ico", L"", L"Other.Icon")});
        const std::wstring path = TempFolder() + L"own-choice-" + std::to_wstring(GetCurrentProcessId()) + L".log";
        DeleteFileW(path.c_str());
        {
            const UserSandbox user(row.user);
            ASSERT_TRUE(user.IsRedirected());
            ZRunLog log(path.c_str());
            EXPECT_TRUE(ApplyAssociationRequest(request, log));
        }
        const std::vector<std::string> expected = {
            std::string(".ico: before \"Other.Icon\", associated as \"\", after \"Glyphix4.Icon\"") + row.icoTail,
            ".cur: before none, associated as \"\", after \"Glyphix4.Cursor\"",
            ".vtl: before none, nothing to release, after none",
        };
        EXPECT_EQ(expected, TypeLines(path));
        DeleteFileW(path.c_str());
    }
}

} // namespace
