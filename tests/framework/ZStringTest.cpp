// ZString: construction, the write buffer, resource strings, formatting and
// the file-name cut.
#include <gtest/gtest.h>

#include <string>

#include "TestPrinters.h"
#include "TestResources.h"
#include "ZString.h"

namespace {

TEST(ZStringTest, ConstructionFromNullPointersGivesEmpty)
{
    EXPECT_TRUE(ZString(static_cast<const wchar_t*>(nullptr)).IsEmpty());
    EXPECT_TRUE(ZString(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_TRUE(ZString().IsEmpty());
}

TEST(ZStringTest, WideTextEndsAtFirstNul)
{
    const wchar_t text[] = L"abc\0def";
    EXPECT_EQ(3, ZString(text).GetLength());
}

TEST(ZStringTest, AnsiTextIsConvertedFromTheAnsiCodePage)
{
    EXPECT_EQ(ZString(L"glyphed.exe"), ZString("glyphed.exe"));
    // Every ANSI code page maps the ASCII range to itself; beyond it, the
    // result must match the system's own conversion.
    const char high[] = "\xC4\xE9";
    wchar_t expected[8] = {};
    MultiByteToWideChar(CP_ACP, 0, high, -1, expected, 8);
    EXPECT_EQ(ZString(expected), ZString(high));
}

TEST(ZStringTest, ComparisonIsExactAndCaseSensitive)
{
    EXPECT_EQ(ZString(L"Glyphix4.Icon"), ZString(L"Glyphix4.Icon"));
    EXPECT_NE(ZString(L"Glyphix4.Icon"), ZString(L"glyphix4.icon"));
    EXPECT_NE(ZString(L"Glyphix4.Icon"), ZString(L"Glyphix4.Icon "));
    EXPECT_TRUE(ZString() == static_cast<const wchar_t*>(nullptr));
}

TEST(ZStringTest, AppendingTextCharactersAndStrings)
{
    ZString path(L"C:\\dir");
    path += L'\\';
    path += L"glyphed";
    path += ZString(L".exe");
    EXPECT_EQ(ZString(L"C:\\dir\\glyphed.exe"), path);
    EXPECT_EQ(ZString(L"ab"), ZString(L"a") + L"b");
    EXPECT_EQ(ZString(L"ab"), ZString(L"a") + ZString(L"b"));
}

TEST(ZStringTest, WriteBufferOfEmptyStringIsTwoZeros)
{
    ZString text;
    const wchar_t* buffer = text.GetWriteBuffer(0);
    ASSERT_NE(nullptr, buffer);
    EXPECT_EQ(L'\0', buffer[0]);
    EXPECT_EQ(L'\0', buffer[1]);
    text.CommitWriteBuffer();
    EXPECT_TRUE(text.IsEmpty());
}

TEST(ZStringTest, WriteBufferHoldsTheFirstNCharactersThenZeros)
{
    ZString text(L"abcdefgh");
    const wchar_t* buffer = text.GetWriteBuffer(5);
    EXPECT_EQ(std::wstring(L"abcde"), std::wstring(buffer));
    EXPECT_EQ(L'\0', buffer[5]);
    EXPECT_EQ(L'\0', buffer[6]);
    EXPECT_EQ(ZString(L"abcdefgh"), text) << "the text must not change while the buffer is out";
    text.CommitWriteBuffer();
    EXPECT_EQ(ZString(L"abcde"), text);
}

TEST(ZStringTest, ZeroCountMeansTheCurrentLength)
{
    ZString text(L"abc");
    wchar_t* buffer = text.GetWriteBuffer(0);
    EXPECT_EQ(std::wstring(L"abc"), std::wstring(buffer));
    EXPECT_EQ(L'\0', buffer[4]);
}

TEST(ZStringTest, FullyWrittenBufferStaysTerminated)
{
    ZString text;
    wchar_t* buffer = text.GetWriteBuffer(4);
    for (int i = 0; i < 4; ++i)
        buffer[i] = L'x';
    text.CommitWriteBuffer();
    EXPECT_EQ(ZString(L"xxxx"), text);
}

TEST(ZStringTest, SecondWriteBufferIsTheFirst)
{
    ZString text(L"abc");
    wchar_t* first = text.GetWriteBuffer(10);
    first[0] = L'z';
    EXPECT_EQ(first, text.GetWriteBuffer(1000));
    text.CommitWriteBuffer();
    EXPECT_EQ(ZString(L"zbc"), text);
}

// The commit frees the buffer: the next one is a fresh buffer of the size
// asked for, and a commit without one changes nothing.
TEST(ZStringTest, CommitFreesTheBuffer)
{
    ZString text(L"abc");
    wchar_t* first = text.GetWriteBuffer(2);
    first[0] = L'x';
    text.CommitWriteBuffer();
    EXPECT_EQ(ZString(L"xb"), text);

    text = L"new";
    text.CommitWriteBuffer();
    EXPECT_EQ(ZString(L"new"), text) << "no buffer is out after the commit";

    text = L"0123456789";
    wchar_t* second = text.GetWriteBuffer(8);
    ASSERT_EQ(std::wstring(L"01234567"), std::wstring(second)) << "a fresh buffer of 8 starts with the text";
    for (int i = 0; i < 8; ++i)
        second[i] = L'z';
    text.CommitWriteBuffer();
    EXPECT_EQ(ZString(L"zzzzzzzz"), text);
}

TEST(ZStringTest, CommitWithoutBufferChangesNothing)
{
    ZString text(L"abc");
    text.CommitWriteBuffer();
    EXPECT_EQ(ZString(L"abc"), text);
}

TEST(ZStringTest, CopiesNeverCarryTheWriteBuffer)
{
    ZString original(L"abc");
    wchar_t* buffer = original.GetWriteBuffer(3);
    buffer[0] = L'X';

    ZString copy(original);
    copy.CommitWriteBuffer();
    EXPECT_EQ(ZString(L"abc"), copy) << "the copy has no buffer to commit";

    ZString assigned;
    assigned = original;
    assigned.CommitWriteBuffer();
    EXPECT_EQ(ZString(L"abc"), assigned);

    EXPECT_NE(buffer, copy.GetWriteBuffer(3)) << "the copy gets a buffer of its own";
    original.CommitWriteBuffer();
    EXPECT_EQ(ZString(L"Xbc"), original);
}

TEST(ZStringTest, DestroyingWithBufferOutFreesIt)
{
    // Nothing to observe but that it runs cleanly (a leak would show in a
    // leak checker, a double free as a crash).
    ZString text(L"abc");
    text.GetWriteBuffer(100);
}

TEST(ZStringTest, LoadsStringResources)
{
    ZString text;
    EXPECT_TRUE(text.LoadResourceString(IDS_TEST_PLAIN));
    EXPECT_EQ(ZString(L"Glyphix"), text);
    EXPECT_EQ(ZString(L"\u95a2\u9023\u4ed8\u3051\u8a2d\u5b9a"), ZString(static_cast<UINT>(IDS_TEST_JAPANESE)));
}

TEST(ZStringTest, LongStringResourceIsLoadedWhole)
{
    std::wstring expected;
    for (int i = 0; i < 30; ++i)
        expected += L"0123456789";
    ZString text;
    EXPECT_TRUE(text.LoadResourceString(IDS_TEST_LONG));
    EXPECT_EQ(300, text.GetLength());
    EXPECT_EQ(ZString(expected.c_str()), text);
}

TEST(ZStringTest, MissingResourceLeavesTheText)
{
    ZString text(L"previous");
    EXPECT_FALSE(text.LoadResourceString(IDS_TEST_MISSING));
    EXPECT_EQ(ZString(L"previous"), text);
    EXPECT_TRUE(ZString(static_cast<UINT>(IDS_TEST_MISSING)).IsEmpty());
}

TEST(ZStringTest, FormatReplacesTheText)
{
    ZString text(L"something long that must go");
    text.Format(L",%d", 1);
    EXPECT_EQ(ZString(L",1"), text);
}

TEST(ZStringTest, FormatTakesWideStringsForPercentS)
{
    ZString text;
    EXPECT_EQ(ZString(L"C:\\dir\\glyphed.exe,-7"), text.Format(L"%s,%d", L"C:\\dir\\glyphed.exe", -7));
    EXPECT_EQ(ZString(L"65535 ffff"), text.Format(L"%u %x", 65535u, 0xFFFFu));
}

// A format the run-time refuses ends in 0 thrown, the text kept as it was:
// "%" alone is counted (as nothing) but refused when written; a width past
// INT_MAX cannot be counted at all.
TEST(ZStringTest, FormatTheRunTimeRefusesThrowsAndKeepsTheText)
{
    const wchar_t* const formats[] = {L"%", L"%2147483647d%d"};
    for (const wchar_t* format : formats) {
        ZString text(L"kept");
        EXPECT_THROW(text.Format(format, 1, 2), int) << format;
        EXPECT_EQ(ZString(L"kept"), text) << format;
    }
}

TEST(ZStringTest, FormatOfLongTextIsWhole)
{
    const std::wstring longText(5000, L'q');
    ZString text;
    text.Format(L"<%s>", longText.c_str());
    EXPECT_EQ(5002, text.GetLength());
}

TEST(ZStringTest, FormatWithOutstandingSmallBufferStaysInBounds)
{
    ZString text(L"abc");
    text.GetWriteBuffer(1);
    const std::wstring longText(3000, L'q');
    text.Format(L"%s", longText.c_str());
    EXPECT_EQ(3000, text.GetLength());
}

// Formatting and the file-name cut end a buffer that is out, so a later
// commit cannot bring back what the buffer held.
TEST(ZStringTest, FormatAndRemoveFileNameCommitABufferThatIsOut)
{
    ZString formatted(L"abc");
    lstrcpyW(formatted.GetWriteBuffer(10), L"written");
    formatted.Format(L"%d", 42);
    formatted.CommitWriteBuffer();
    EXPECT_EQ(ZString(L"42"), formatted);
    EXPECT_EQ(std::wstring(L"42"), std::wstring(formatted.GetWriteBuffer(5))) << "the next buffer is a fresh one";

    // The path written into the buffer is the one cut.
    ZString path(L"C:\\dir\\prog.exe");
    lstrcpyW(path.GetWriteBuffer(MAX_PATH), L"D:\\other\\file.txt");
    path.RemoveFileName();
    EXPECT_EQ(ZString(L"D:\\other\\"), path);
    path.CommitWriteBuffer();
    EXPECT_EQ(ZString(L"D:\\other\\"), path);
}

TEST(ZStringTest, FormatWithNullFormatThrowsZeroAndKeepsTheText)
{
    ZString text(L"kept");
    try {
        text.Format(nullptr);
        FAIL() << "Format(nullptr) must throw";
    } catch (int thrown) {
        EXPECT_EQ(0, thrown);
    }
    EXPECT_EQ(ZString(L"kept"), text);
}

TEST(ZStringTest, RemoveFileNameKeepsTheDirectory)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* expected;
    };
    const std::wstring longFolder = L"C:\\" + std::wstring(300, L'd') + L"\\";
    const std::wstring longPath = longFolder + L"glyphassoc.exe";
    const Case cases[] = {
        {L"C:\\dir\\prog.exe", L"C:\\dir\\"},
        {L"prog.exe", L""},
        {L"C:\\dir\\", L"C:\\dir\\"},
        {L"", L""},
        {L"C:prog.exe", L""},
        {L"\\\\server\\share\\prog.exe", L"\\\\server\\share\\"},
        {longPath.c_str(), longFolder.c_str()},
    };
    for (const Case& c : cases) {
        ZString text(c.path);
        EXPECT_EQ(ZString(c.expected), text.RemoveFileName()) << "path " << Utf8(c.path);
    }
}

} // namespace
