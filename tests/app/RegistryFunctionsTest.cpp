// The registry functions, given HKEY_CLASSES_ROOT as their root, which is
// redirected to the scratch classes: a predefined root, which they must never
// close.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ImportPatch.h"
#include "engine/RegistryFunctions.h"
#include "RegistrySandbox.h"
#include "TestPrinters.h"

namespace {

class RegistryFunctionsTest : public RegistrySandbox {
protected:
    void SetUp() override
    {
        RegistrySandbox::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(ERROR_SUCCESS, RegOverridePredefKey(HKEY_CLASSES_ROOT, Root()));
    }
    void TearDown() override
    {
        RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
        RegistrySandbox::TearDown();
    }
};

TEST_F(RegistryFunctionsTest, WriteCreatesMissingKeysAndStoresRegSzWithItsNul)
{
    EXPECT_EQ(1, WriteRegString(HKEY_CLASSES_ROOT, L"a\\b\\c", L"name", L"text"));
    EXPECT_EQ(1, WriteRegString(HKEY_CLASSES_ROOT, L"a\\b\\c", nullptr, L"default"));
    EXPECT_EQ(1, WriteRegString(HKEY_CLASSES_ROOT, L"a", L"empty", L""));
    EXPECT_EQ(1, WriteRegString(HKEY_CLASSES_ROOT, L"a", L"null", nullptr));
    EXPECT_EQ(1, WriteRegString(HKEY_CLASSES_ROOT, L"a\\b\\c", L"name", L"\u30a2\u30a4\u30b3\u30f3"));

    EXPECT_EQ(DumpEntries({Sz(L"a\\b\\c", L"name", L"\u30a2\u30a4\u30b3\u30f3"), Sz(L"a\\b\\c", L"", L"default"),
                           Sz(L"a", L"empty", L""), Sz(L"a", L"null", L"")}),
              Dump());

    DWORD size = 0;
    HKEY a = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(Root(), L"a", 0, KEY_READ, &a));
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(a, L"empty", nullptr, nullptr, nullptr, &size));
    EXPECT_EQ(2u, size);
    RegCloseKey(a);
}

TEST_F(RegistryFunctionsTest, WriteToAKeyThatCannotBeOpenedForWritingFails)
{
    Reset({Sz(L"locked", L"", L"before")});
    Lock(L"locked");
    EXPECT_EQ(0, WriteRegString(HKEY_CLASSES_ROOT, L"locked", nullptr, L"after"));
    Unlock(L"locked");
    EXPECT_EQ(DumpEntries({Sz(L"locked", L"", L"before")}), Dump());
}

struct ReadCase {
    const char* name;
    std::vector<RegEntry> state;
    const wchar_t* subKey;
    const wchar_t* valueName;
    int maxChars;
    const wchar_t* defaultText;
    int result;
    std::wstring text;
    DWORD error; // GetLastError after a result of 0
};

TEST_F(RegistryFunctionsTest, ReadTable)
{
    const std::wstring ten = L"0123456789";
    const ReadCase cases[] = {
        {"named value", {Sz(L"k", L"v", L"text")}, L"k", L"v", 10, L"dflt", 1, L"text", 0},
        {"default value", {Sz(L"k", L"", L"text")}, L"k", nullptr, 10, L"dflt", 1, L"text", 0},
        {"missing value", {Sz(L"k", L"", L"text")}, L"k", L"v", 10, L"dflt", 0, L"dflt", ERROR_FILE_NOT_FOUND},
        {"missing key", {}, L"k", nullptr, 10, L"dflt", 0, L"dflt", ERROR_FILE_NOT_FOUND},
        {"missing, null default", {}, L"k", nullptr, 10, nullptr, 0, L"", ERROR_FILE_NOT_FOUND},
        {"default cut to maxChars - 1", {}, L"k", nullptr, 4, L"abcdefgh", 0, L"abc", ERROR_FILE_NOT_FOUND},
        {"null subKey never applies the default",
         {Sz(L"k", L"", L"text")},
         nullptr,
         nullptr,
         10,
         L"dflt",
         0,
         L"",
         ERROR_INVALID_PARAMETER},
        {"empty subKey reads the root", {Sz(L"", L"v", L"root")}, L"", L"v", 10, L"dflt", 1, L"root", 0},
        {"data of exactly maxChars characters", {SzWithoutNul(L"k", L"", ten)}, L"k", nullptr, 10, L"dflt", 1, ten, 0},
        {"maxChars characters and a NUL",
         {Sz(L"k", L"", ten)},
         L"k",
         nullptr,
         10,
         L"dflt",
         0,
         L"dflt",
         ERROR_MORE_DATA},
        {"maxChars - 1 characters and a NUL",
         {Sz(L"k", L"", ten.substr(0, 9))},
         L"k",
         nullptr,
         10,
         L"dflt",
         1,
         ten.substr(0, 9),
         0},
        {"short text without NUL", {SzWithoutNul(L"k", L"", L"abc")}, L"k", nullptr, 10, L"dflt", 1, L"abc", 0},
        {"type is not examined", {Dword(L"k", L"", 0x00510051)}, L"k", nullptr, 10, L"dflt", 1, L"QQ", 0},
        {"maxChars 0 reads nothing",
         {Sz(L"k", L"", L"text")},
         L"k",
         nullptr,
         0,
         L"dflt",
         0,
         L"ZZZZZZZZZZ",
         ERROR_INVALID_PARAMETER},
    };
    for (const ReadCase& row : cases) {
        SCOPED_TRACE(row.name);
        Reset(row.state);
        // A dirty buffer of 10 characters with the zeroed tail that callers give.
        wchar_t buffer[12] = {L'Z', L'Z', L'Z', L'Z', L'Z', L'Z', L'Z', L'Z', L'Z', L'Z', 0, 0};
        SetLastError(0xdead);
        const int result =
            ReadRegString(HKEY_CLASSES_ROOT, row.subKey, row.valueName, buffer, row.maxChars, row.defaultText);
        const DWORD error = GetLastError();
        EXPECT_EQ(row.result, result);
        EXPECT_EQ(Utf8(row.text), Utf8(buffer));
        if (result == 0) {
            EXPECT_EQ(row.error, error);
        }
    }
}

TEST_F(RegistryFunctionsTest, ReadOfAnOddByteCountEndsTheTextAfterTheLastByte)
{
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(Root(), L"k", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
    const BYTE data[] = {'A', 0, 'B', 'X'};
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, nullptr, 0, REG_SZ, data, 3));
    RegCloseKey(key);

    wchar_t buffer[12] = {L'Z', L'Z', L'Z', L'Z', L'Z', L'Z', L'Z', L'Z', L'Z', L'Z', 0, 0};
    EXPECT_EQ(1, ReadRegString(HKEY_CLASSES_ROOT, L"k", nullptr, buffer, 10, nullptr));
    EXPECT_EQ(std::wstring(L"AB"), std::wstring(buffer));
}

// Each value written with its type and bytes comes back exactly so, also a
// string without its NUL: here every value's memory has a NUL right behind
// its data, which RegSetValueExW would take for a NUL that was forgotten.
TEST_F(RegistryFunctionsTest, WriteValueStoresTypeAndBytesExactly)
{
    const RegEntry values[] = {
        SzWithoutNul(L"k", L"sz without NUL", L"Q.F"),
        Raw(L"k", L"expand without NUL", REG_EXPAND_SZ, {'Q', 0, '.', 0}),
        Raw(L"k", L"multi without NUL", REG_MULTI_SZ, {'Q', 0, 0, 0, 'R', 0}),
        Raw(L"k", L"sz, odd size", REG_SZ, {'A', 0, 'B'}),
        Raw(L"k", L"empty sz", REG_SZ, {}),
        Sz(L"k", L"sz", L"text"),
        MultiSz(L"k", L"multi", {L"a", L"b"}),
        Dword(L"k", L"zero", 0),
        Raw(L"k", L"binary", REG_BINARY, {0, 0, 0}),
        Raw(L"k", L"none", REG_NONE, {}),
        Raw(L"a\\b\\c", L"", REG_BINARY, {1, 2}),
    };
    for (const RegEntry& value : values) {
        SCOPED_TRACE(Utf8(value.key) + " @" + Utf8(value.name));
        RegValue raw;
        raw.type = value.type;
        raw.data = value.data;
        raw.data.insert(raw.data.end(), {0, 0});
        raw.data.resize(value.data.size()); // keeps the NUL in memory behind the data
        EXPECT_EQ(1, WriteRegValue(HKEY_CLASSES_ROOT, value.key.c_str(),
                                   value.name.empty() ? nullptr : value.name.c_str(), raw));
        EXPECT_TRUE(HoldsExactly(Root(), value)) << Dump();
    }
}

TEST_F(RegistryFunctionsTest, WriteValueToAKeyThatCannotBeOpenedForWritingFails)
{
    Reset({Sz(L"locked", L"", L"before")});
    Lock(L"locked");
    EXPECT_EQ(0, WriteRegValue(HKEY_CLASSES_ROOT, L"locked", nullptr, RegValue{REG_DWORD, {1, 0, 0, 0}}));
    Unlock(L"locked");
    EXPECT_EQ(DumpEntries({Sz(L"locked", L"", L"before")}), Dump());
}

TEST_F(RegistryFunctionsTest, ReadValueTable)
{
    const std::vector<BYTE> ten(10, 0x41);
    struct Row {
        const char* name;
        std::vector<RegEntry> state;
        const wchar_t* subKey;
        const wchar_t* valueName;
        DWORD maxBytes;
        int result;
        DWORD type;
        std::vector<BYTE> data;
        DWORD error; // GetLastError after a result of 0
    } rows[] = {
        {"REG_SZ with its NUL", {Sz(L"k", L"", L"ab")}, L"k", nullptr, 10, 1, REG_SZ, {'a', 0, 'b', 0, 0, 0}, 0},
        {"REG_SZ without NUL", {SzWithoutNul(L"k", L"v", L"ab")}, L"k", L"v", 10, 1, REG_SZ, {'a', 0, 'b', 0}, 0},
        {"REG_DWORD 0", {Dword(L"k", L"", 0)}, L"k", nullptr, 10, 1, REG_DWORD, {0, 0, 0, 0}, 0},
        {"odd size", {Raw(L"k", L"", REG_BINARY, {1, 2, 3})}, L"k", nullptr, 10, 1, REG_BINARY, {1, 2, 3}, 0},
        {"zero bytes", {Raw(L"k", L"", REG_NONE, {})}, L"k", nullptr, 10, 1, REG_NONE, {}, 0},
        {"zero bytes, maxBytes 0", {Raw(L"k", L"", REG_SZ, {})}, L"k", nullptr, 0, 1, REG_SZ, {}, 0},
        {"exactly maxBytes", {Raw(L"k", L"", REG_BINARY, ten)}, L"k", nullptr, 10, 1, REG_BINARY, ten, 0},
        {"one byte more than maxBytes",
         {Raw(L"k", L"", REG_BINARY, ten)},
         L"k",
         nullptr,
         9,
         0,
         REG_NONE,
         {},
         ERROR_MORE_DATA},
        {"data, maxBytes 0", {Dword(L"k", L"", 0)}, L"k", nullptr, 0, 0, REG_NONE, {}, ERROR_MORE_DATA},
        {"missing value", {Sz(L"k", L"", L"ab")}, L"k", L"v", 10, 0, REG_NONE, {}, ERROR_FILE_NOT_FOUND},
        {"missing key", {}, L"k", nullptr, 10, 0, REG_NONE, {}, ERROR_FILE_NOT_FOUND},
        {"null subKey", {Sz(L"k", L"", L"ab")}, nullptr, nullptr, 10, 0, REG_NONE, {}, ERROR_INVALID_PARAMETER},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset(row.state);
        RegValue value{REG_BINARY, {9, 9}}; // what was in it before does not stay
        SetLastError(0xdead);
        const int result = ReadRegValue(HKEY_CLASSES_ROOT, row.subKey, row.valueName, row.maxBytes, value);
        const DWORD error = GetLastError();
        EXPECT_EQ(row.result, result);
        EXPECT_EQ(row.type, value.type);
        EXPECT_EQ(row.data, value.data);
        if (result == 0) {
            EXPECT_EQ(row.error, error);
        }
    }
}

TEST_F(RegistryFunctionsTest, DeleteValue)
{
    Reset({Sz(L"k", L"", L"default"), Sz(L"k", L"v", L"named"), Key(L"other")});
    EXPECT_EQ(1, DeleteRegValue(HKEY_CLASSES_ROOT, L"k", L"v"));
    EXPECT_EQ(0, DeleteRegValue(HKEY_CLASSES_ROOT, L"k", L"v"));
    EXPECT_EQ(0, DeleteRegValue(HKEY_CLASSES_ROOT, L"missing", nullptr));
    EXPECT_EQ(0, DeleteRegValue(HKEY_CLASSES_ROOT, L"other", nullptr));
    EXPECT_EQ(DumpEntries({Sz(L"k", L"", L"default"), Key(L"other")}), Dump());
    EXPECT_EQ(1, DeleteRegValue(HKEY_CLASSES_ROOT, L"k", nullptr));
    EXPECT_EQ(DumpEntries({Key(L"k"), Key(L"other")}), Dump());
}

TEST_F(RegistryFunctionsTest, DeleteKeyTreeRemovesEveryDescendant)
{
    Reset({Sz(L"t", L"", L"top"), Sz(L"t\\a\\b\\c", L"v", L"deep"), Key(L"t\\a\\b2"), Key(L"t\\z"),
           Sz(L"t2", L"", L"sibling"), Key(L"u\\t")});
    EXPECT_EQ(1, DeleteRegKeyTree(HKEY_CLASSES_ROOT, L"t"));
    EXPECT_EQ(DumpEntries({Sz(L"t2", L"", L"sibling"), Key(L"u\\t")}), Dump());
    EXPECT_EQ(0, DeleteRegKeyTree(HKEY_CLASSES_ROOT, L"t"));
}

TEST_F(RegistryFunctionsTest, DeleteKeyTreeRefusesTheRootItself)
{
    Reset({Key(L"a\\b"), Sz(L"", L"v", L"root value")});
    EXPECT_EQ(0, DeleteRegKeyTree(HKEY_CLASSES_ROOT, nullptr));
    EXPECT_EQ(0, DeleteRegKeyTree(HKEY_CLASSES_ROOT, L""));
    EXPECT_EQ(0, DeleteRegSubKeyTree(HKEY_CLASSES_ROOT, nullptr, nullptr));
    EXPECT_EQ(0, DeleteRegSubKeyTree(HKEY_CLASSES_ROOT, nullptr, L""));
    EXPECT_EQ(0, DeleteRegSubKeyTree(HKEY_CLASSES_ROOT, L"", nullptr));
    EXPECT_EQ(DumpEntries({Key(L"a\\b"), Sz(L"", L"v", L"root value")}), Dump());
}

TEST_F(RegistryFunctionsTest, DeleteKeyTreeStepsPastASubkeyThatCannotBeDeleted)
{
    Reset({Key(L"t\\a"), Key(L"t\\m\\inner"), Key(L"t\\locked"), Key(L"t\\z\\inner")});
    Lock(L"t\\locked");
    // Returns at all: the undeletable subkey is not tried again and again.
    EXPECT_EQ(0, DeleteRegKeyTree(HKEY_CLASSES_ROOT, L"t"));
    Unlock(L"t\\locked");
    EXPECT_EQ(DumpEntries({Key(L"t\\locked")}), Dump());
}

TEST_F(RegistryFunctionsTest, DeleteSubKeyTree)
{
    const std::vector<RegEntry> state = {Key(L"p\\c\\d"), Sz(L"p", L"", L"parent"), Key(L"c\\d")};
    Reset(state);
    EXPECT_EQ(1, DeleteRegSubKeyTree(HKEY_CLASSES_ROOT, L"p", L"c"));
    EXPECT_EQ(DumpEntries({Sz(L"p", L"", L"parent"), Key(L"c\\d")}), Dump());

    Reset(state);
    EXPECT_EQ(1, DeleteRegSubKeyTree(HKEY_CLASSES_ROOT, nullptr, L"c"));
    EXPECT_EQ(DumpEntries({Key(L"p\\c\\d"), Sz(L"p", L"", L"parent")}), Dump());

    Reset(state);
    EXPECT_EQ(1, DeleteRegSubKeyTree(HKEY_CLASSES_ROOT, L"p", L""));
    EXPECT_EQ(DumpEntries({Key(L"c\\d")}), Dump());

    Reset(state);
    EXPECT_EQ(0, DeleteRegSubKeyTree(HKEY_CLASSES_ROOT, L"missing", L"c"));
    EXPECT_EQ(0, DeleteRegSubKeyTree(HKEY_CLASSES_ROOT, L"p", L"missing"));
    EXPECT_EQ(DumpEntries(state), Dump());
}

// On Windows, RegOpenKeyExW with a null or empty name hands a predefined key
// such as HKEY_CLASSES_ROOT back as itself; Wine opens a new handle instead.
// While it lives, this makes the program's own calls answer as Windows does
// and records every key they close.
class WindowsStyleOpen {
public:
    WindowsStyleOpen()
    {
        realOpen = reinterpret_cast<decltype(realOpen)>(
            ReplaceImport("advapi32.dll", "RegOpenKeyExW", reinterpret_cast<void*>(Open)));
        realClose = reinterpret_cast<decltype(realClose)>(
            ReplaceImport("advapi32.dll", "RegCloseKey", reinterpret_cast<void*>(Close)));
        closed.clear();
    }
    ~WindowsStyleOpen()
    {
        ReplaceImport("advapi32.dll", "RegOpenKeyExW", reinterpret_cast<void*>(realOpen));
        ReplaceImport("advapi32.dll", "RegCloseKey", reinterpret_cast<void*>(realClose));
    }
    bool IsPatched() const { return realOpen && realClose; }
    static bool ClosedClassesRoot()
    {
        return std::find(closed.begin(), closed.end(), HKEY_CLASSES_ROOT) != closed.end();
    }

private:
    static LSTATUS WINAPI Open(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result)
    {
        if (key == HKEY_CLASSES_ROOT && (!subKey || !*subKey)) {
            *result = key;
            return ERROR_SUCCESS;
        }
        return realOpen(key, subKey, options, access, result);
    }
    static LSTATUS WINAPI Close(HKEY key)
    {
        closed.push_back(key);
        // Closing it for real would end the redirection to the sandbox.
        return key == HKEY_CLASSES_ROOT ? ERROR_SUCCESS : realClose(key);
    }

    static inline decltype(&RegOpenKeyExW) realOpen = nullptr;
    static inline decltype(&RegCloseKey) realClose = nullptr;
    static inline std::vector<HKEY> closed;
};

TEST_F(RegistryFunctionsTest, NoCallClosesTheRootItWasGiven)
{
    const std::vector<RegEntry> state = {Sz(L"", L"v", L"root value"), Key(L"c\\d"), Sz(L"k", L"", L"kept")};
    struct Row {
        const char* call;
        std::function<int()> run;
        int result;
        std::vector<RegEntry> end;
    } rows[] = {
        {"DeleteRegSubKeyTree, null parent", [] { return DeleteRegSubKeyTree(HKEY_CLASSES_ROOT, nullptr, L"c"); }, 1,
         {Sz(L"", L"v", L"root value"), Sz(L"k", L"", L"kept")}},
        {"DeleteRegSubKeyTree, empty parent", [] { return DeleteRegSubKeyTree(HKEY_CLASSES_ROOT, L"", L"c"); }, 1,
         {Sz(L"", L"v", L"root value"), Sz(L"k", L"", L"kept")}},
        {"DeleteRegValue, null key", [] { return DeleteRegValue(HKEY_CLASSES_ROOT, nullptr, L"v"); }, 1,
         {Key(L"c\\d"), Sz(L"k", L"", L"kept")}},
        {"DeleteRegValue, empty key", [] { return DeleteRegValue(HKEY_CLASSES_ROOT, L"", L"v"); }, 1,
         {Key(L"c\\d"), Sz(L"k", L"", L"kept")}},
        {"ReadRegValue, empty key",
         [] {
             RegValue value;
             return ReadRegValue(HKEY_CLASSES_ROOT, L"", L"v", 100, value);
         },
         1, state},
        {"ReadRegString, empty key",
         [] {
             wchar_t text[20] = {};
             return ReadRegString(HKEY_CLASSES_ROOT, L"", L"v", text, 19, nullptr);
         },
         1, state},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        Reset(state);
        {
            const WindowsStyleOpen windowsStyle;
            ASSERT_TRUE(windowsStyle.IsPatched());
            EXPECT_EQ(row.result, row.run());
            EXPECT_FALSE(WindowsStyleOpen::ClosedClassesRoot()) << "HKEY_CLASSES_ROOT was closed";
        }
        EXPECT_EQ(DumpEntries(row.end), Dump());
    }
}

TEST_F(RegistryFunctionsTest, DeleteKeyIfOnlyTakesTheKeyWithItsOneValue)
{
    struct Row {
        const char* name;
        std::vector<RegEntry> state;
        const wchar_t* valueName;
        int result;
        DWORD error;
    } rows[] = {
        {"empty", {Key(L"k")}, L"v", 1, 0},
        {"only that value", {Sz(L"k", L"v", L"x")}, L"v", 1, 0},
        {"only that value, named in other case", {Sz(L"k", L"V", L"x")}, L"v", 1, 0},
        {"only the default value", {Sz(L"k", L"", L"x")}, nullptr, 1, 0},
        {"another value", {Sz(L"k", L"w", L"x")}, L"v", 0, ERROR_DIR_NOT_EMPTY},
        {"the default value", {Sz(L"k", L"", L"x")}, L"v", 0, ERROR_DIR_NOT_EMPTY},
        {"that value and another", {Sz(L"k", L"v", L"x"), Sz(L"k", L"", L"y")}, L"v", 0, ERROR_DIR_NOT_EMPTY},
        {"that value and a subkey", {Sz(L"k", L"v", L"x"), Key(L"k\\sub")}, L"v", 0, ERROR_DIR_NOT_EMPTY},
        {"missing", {Key(L"other")}, L"v", 0, ERROR_FILE_NOT_FOUND},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset(row.state);
        const std::string before = Dump();
        SetLastError(0);
        const int result = DeleteRegKeyIfOnly(HKEY_CLASSES_ROOT, L"k", row.valueName);
        const DWORD error = GetLastError();
        EXPECT_EQ(row.result, result);
        if (result) {
            EXPECT_EQ(DumpEntries({}), Dump());
        } else {
            EXPECT_EQ(row.error, error);
            EXPECT_EQ(before, Dump());
        }
    }
    Reset({Key(L"a")});
    EXPECT_EQ(0, DeleteRegKeyIfOnly(HKEY_CLASSES_ROOT, L"", nullptr));
    EXPECT_EQ(0, DeleteRegKeyIfOnly(HKEY_CLASSES_ROOT, nullptr, nullptr));
    EXPECT_EQ(DumpEntries({Key(L"a")}), Dump());
}

// The engine tells a value or key that is not there, which a step that
// removes it may count as done, from one that could not be removed.
TEST_F(RegistryFunctionsTest, DeletionsSayWhatWasMissing)
{
    Reset({Sz(L"k", L"v", L"x"), Key(L"t\\locked"), Sz(L"locked", L"v", L"x")});
    Lock(L"t\\locked");
    Lock(L"locked");
    struct Row {
        const char* name;
        std::function<int()> call;
        DWORD error;
    } rows[] = {
        {"value of a missing key", [] { return DeleteRegValue(HKEY_CLASSES_ROOT, L"missing", L"v"); },
         ERROR_FILE_NOT_FOUND},
        {"missing value", [] { return DeleteRegValue(HKEY_CLASSES_ROOT, L"k", L"w"); }, ERROR_FILE_NOT_FOUND},
        {"value of a locked key", [] { return DeleteRegValue(HKEY_CLASSES_ROOT, L"locked", L"v"); },
         ERROR_ACCESS_DENIED},
        {"missing tree", [] { return DeleteRegKeyTree(HKEY_CLASSES_ROOT, L"missing"); }, ERROR_FILE_NOT_FOUND},
        {"missing subtree", [] { return DeleteRegSubKeyTree(HKEY_CLASSES_ROOT, L"k", L"missing"); },
         ERROR_FILE_NOT_FOUND},
        {"subtree of a missing key", [] { return DeleteRegSubKeyTree(HKEY_CLASSES_ROOT, L"missing", L"c"); },
         ERROR_FILE_NOT_FOUND},
        {"tree with a locked key", [] { return DeleteRegKeyTree(HKEY_CLASSES_ROOT, L"t"); }, ERROR_ACCESS_DENIED},
    };
    for (const Row& row : rows) {
        SetLastError(0);
        EXPECT_EQ(0, row.call()) << row.name;
        EXPECT_EQ(row.error, GetLastError()) << row.name;
    }
    Unlock(L"t\\locked");
    Unlock(L"locked");
}

} // namespace
