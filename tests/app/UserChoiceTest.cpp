// The running account's own choice of the program that opens a type, read
// from a scratch key that stands for HKEY_CURRENT_USER: the choice made in
// Windows' own UI comes first, then the user's own classes, and a choice of
// the editor's own ProgID is none. Wine's shell reads neither (its
// QueryCurrentDefault and ShellExecuteExW follow the machine's classes with
// both present, and AssocQueryStringW has no ASSOCSTR_PROGID), so the
// program reads the keys as Windows keeps them, and so does this test.
#include <gtest/gtest.h>

#include "engine/UserChoice.h"
#include "TestPrinters.h"
#include "UserSandbox.h"

namespace {

class UserChoiceTest : public RegistrySandbox {};

TEST_F(UserChoiceTest, TheAccountsOwnChoiceComesFirstThenItsClassesAndTheEditorIsNone)
{
    const ZFileType& ico = managedFileTypes[0];
    const ZFileType& cur = managedFileTypes[1];
    const ZFileType& vtl = managedFileTypes[2];
    struct Row {
        const char* name;
        std::vector<RegEntry> user;
        const ZFileType& type;
        const wchar_t* choice;
    } rows[] = {
        {"no choice of its own", {}, ico, L""},
        {"a UserChoice", {Sz(UserChoiceKey(L".ico"), L"ProgId", L"AppX43hnxtbyyps62jhe9sqpdzxn1790zetc")}, ico,
         L"AppX43hnxtbyyps62jhe9sqpdzxn1790zetc"},
        {"the user's own classes", {Sz(L"Software\\Classes\\.cur", L"", L"Other.Cursor")}, cur, L"Other.Cursor"},
        {"a UserChoice over the user's classes",
         {Sz(UserChoiceKey(L".vtl"), L"ProgId", L"Viewer.Vantle"), Sz(L"Software\\Classes\\.vtl", L"", L"Other.Vantle")},
         vtl, L"Viewer.Vantle"},
        {"a UserChoice without its ProgId",
         {Key(UserChoiceKey(L".ico")), Sz(L"Software\\Classes\\.ico", L"", L"Other.Icon")}, ico, L"Other.Icon"},
        {"a UserChoice of the editor's ProgID, in other letter case",
         {Sz(UserChoiceKey(L".ico"), L"ProgId", L"glyphix4.icon"), Sz(L"Software\\Classes\\.ico", L"", L"Other.Icon")},
         ico, L""},
        {"the user's classes naming the editor's ProgID", {Sz(L"Software\\Classes\\.cur", L"", L"Glyphix4.Cursor")},
         cur, L""},
        {"the editor's ProgID of another type", {Sz(UserChoiceKey(L".ico"), L"ProgId", L"Glyphix4.Cursor")}, ico,
         L"Glyphix4.Cursor"},
        {"another type's choice", {Sz(UserChoiceKey(L".cur"), L"ProgId", L"Other.Cursor")}, ico, L""},
    };
    // The machine's classes do not count: they are the association itself.
    Reset({Sz(L".ico", L"", L"Machine.Icon"), Sz(L".cur", L"", L"Machine.Cursor")});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const UserSandbox user(row.user);
        ASSERT_TRUE(user.IsRedirected());
        const std::string before = user.Dump();
        EXPECT_EQ(Utf8(row.choice), Utf8(OwnChoiceProgId(row.type).c_str()));
        EXPECT_EQ(before, user.Dump()) << "the account's keys are read, never written";
    }
}

} // namespace
