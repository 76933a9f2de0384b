// The scratch key's snapshots, which tests restore to try one registry state
// many times. They hold it exactly: the case of names, which the dump does
// not tell, and strings stored without their NUL, to which RegCopyTreeW's
// copy through RegSetValueExW may add one.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RegistrySandbox.h"
#include "TestPrinters.h"

namespace {

class RegistrySandboxTest : public RegistrySandbox {};

const std::vector<RegEntry> everyKind = {
    Sz(L"", L"On The Root", L"root"),
    Sz(L".Ico", L"", L"Other.Icon"),
    Sz(L".Ico", L"Content Type", L"image/x-icon"),
    SzWithoutNul(L".Ico", L"Without NUL", L"Other.Icon"),
    SzWithoutNul(L".Ico", L"Empty", L""),
    ExpandSz(L".Ico\\Shell\\Open\\Command", L"", L"%ProgramFiles%\\Other.exe \"%1\""),
    MultiSz(L".Ico", L"Several", {L"One", L"Two"}),
    Raw(L".Ico", L"Odd Bytes", REG_BINARY, {0x51, 0x00, 0x2E}),
    Raw(L".Ico\\OpenWithProgids", L"Other.Icon", REG_NONE, {}),
    Dword(L".Ico", L"Number", 0x12345678),
    Key(L"Empty\\Deeper"),
};

TEST_F(RegistrySandboxTest, ASnapshotHoldsEveryKeyAndValueExactlyAndResetBringsItBack)
{
    Reset(everyKind);
    const std::vector<RegEntry> snapshot = Snapshot();
    for (const RegEntry& entry : everyKind)
        EXPECT_EQ(1, std::count(snapshot.begin(), snapshot.end(), entry))
            << Utf8(entry.key) << " @" << Utf8(entry.name) << " in the snapshot";
    // Beside those, only the keys that lead to them.
    EXPECT_EQ(everyKind.size() + 6, snapshot.size()) << DumpEntries(snapshot);

    Reset({});
    ASSERT_EQ("", Dump());
    Reset(snapshot);
    EXPECT_TRUE(Snapshot() == snapshot) << Dump();
    EXPECT_EQ(DumpEntries(everyKind), Dump());
    for (const RegEntry& entry : everyKind)
        EXPECT_TRUE(HoldsExactly(Root(), entry)) << Utf8(entry.key) << " @" << Utf8(entry.name);
}

TEST_F(RegistrySandboxTest, SnapshotsTellWhatTheDumpDoesNot)
{
    Reset(everyKind);
    const std::string dump = Dump();
    const std::vector<RegEntry> snapshot = Snapshot();

    // A value's name in other case.
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(Root(), L".Ico", 0, KEY_SET_VALUE, &key));
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteValueW(key, L"Content Type"));
    const RegEntry contentType = Sz(L".Ico", L"content type", L"image/x-icon");
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, contentType.name.c_str(), 0, contentType.type, contentType.data.data(),
                                            static_cast<DWORD>(contentType.data.size())));
    RegCloseKey(key);
    EXPECT_EQ(dump, Dump());
    EXPECT_FALSE(Snapshot() == snapshot) << "the name's case";

    // A key's name in other case.
    std::vector<RegEntry> entries = everyKind;
    entries.push_back(Key(L"Empty\\Deeper\\Deepest"));
    Reset(entries);
    const std::vector<RegEntry> deepest = Snapshot();
    entries.back() = Key(L"Empty\\Deeper\\deepest");
    Reset(entries);
    EXPECT_EQ(Dump(), DumpEntries(deepest));
    EXPECT_FALSE(Snapshot() == deepest) << "the key's case";
}

} // namespace
