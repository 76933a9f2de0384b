// How the record of a run makes each line: whole, or cut with a mark where
// it is too long or the run-time cannot make it (it may need memory for a
// conversion, and then gives up part-way), in the log file and on standard
// output alike; never with NULs or what is left of the line before.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdarg.h>

#include <string>

#include "ImportPatch.h"
#include "log/RunLog.h"
#include "TestFiles.h"

namespace {

using PrintFunction = int(__cdecl*)(wchar_t*, size_t, const wchar_t*, va_list);
PrintFunction realPrint = nullptr;
// What the run-time makes of the next line's text before it gives up; null: it does not.
const wchar_t* madeBeforeFailing = nullptr;

int __cdecl PrintFailing(wchar_t* to, size_t count, const wchar_t* format, va_list arguments)
{
    if (!madeBeforeFailing)
        return realPrint(to, count, format, arguments);
    // As the run-time writes its pieces, without the closing NUL.
    for (const wchar_t* from = madeBeforeFailing; *from && count; --count)
        *to++ = *from++;
    return -1;
}

// The lines without their time and process id, each with its CR LF.
std::string Texts(const std::string& bytes)
{
    std::string texts;
    size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < bytes.size()) {
        const size_t stampEnd = bytes.find("] ", at);
        const size_t end = bytes.find("\r\n", at);
        if (stampEnd == std::string::npos || end == std::string::npos || stampEnd > end)
            return texts + "malformed: " + bytes.substr(at);
        texts += bytes.substr(stampEnd + 2, end + 2 - stampEnd - 2);
        at = end + 2;
    }
    return texts;
}

class RunLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        const std::wstring base = TempFolder() + L"glyphassoc-runlog-" + std::to_wstring(GetCurrentProcessId());
        logPath = base + L".log";
        outputPath = base + L".out";
        DeleteFileW(logPath.c_str());
        output = CreateFileW(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, output);
        ASSERT_TRUE(WrapImport("msvcrt.dll", "_vsnwprintf", realPrint, PrintFailing));
    }
    void TearDown() override
    {
        ReplaceImport("msvcrt.dll", "_vsnwprintf", reinterpret_cast<void*>(realPrint));
        madeBeforeFailing = nullptr;
        if (output != INVALID_HANDLE_VALUE)
            CloseHandle(output);
        DeleteFileW(logPath.c_str());
        DeleteFileW(outputPath.c_str());
    }

    // Writes the lines that write makes, to the log file and standard output;
    // what they both hold, and fails where they differ.
    template <typename Write>
    std::string Written(Write write)
    {
        const HANDLE standardOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        SetStdHandle(STD_OUTPUT_HANDLE, output);
        {
            ZRunLog log(logPath.c_str());
            write(log);
        }
        SetStdHandle(STD_OUTPUT_HANDLE, standardOutput);
        const std::string bytes = ReadWhole(logPath);
        EXPECT_EQ(std::string::npos, bytes.find('\0')) << "a NUL in the log";
        EXPECT_EQ(bytes.substr(3), ReadWhole(outputPath)) << "the standard output differs from the log";
        return Texts(bytes);
    }

    std::wstring logPath;
    std::wstring outputPath;
    HANDLE output = INVALID_HANDLE_VALUE;
};

TEST_F(RunLogTest, ALineThatTheRunTimeCannotMakeIsCutWhereItGaveUp)
{
    const std::wstring longValue(300, L'x');
    const std::string texts = Written([&](ZRunLog& log) {
        log.Line("before \"%ls\", after %d", longValue.c_str(), 7);
        madeBeforeFailing = L".cur: before none, released, after ";
        log.Line(".cur: before none, released, after %hs", "\"Other.Cursor\"");
        madeBeforeFailing = L"";
        log.Line("exit code %d", 0);
        madeBeforeFailing = nullptr;
        log.Line("exit code %d", 1);
    });
    EXPECT_EQ("before \"" + std::string(300, 'x') +
                  "\", after 7\r\n"
                  ".cur: before none, released, after  [cut]\r\n"
                  " [cut]\r\n"
                  "exit code 1\r\n",
              texts);
}

TEST_F(RunLogTest, ALineTooLongIsCutAndMarked)
{
    const std::wstring longValue(6000, L'\u30a2');
    const std::string texts = Written([&](ZRunLog& log) {
        log.Line("value \"%ls\"", longValue.c_str());
        log.Line("exit code %d", 0);
    });
    const size_t mark = texts.find(" [cut]\r\n");
    ASSERT_NE(std::string::npos, mark) << texts.substr(0, 200);
    // The katakana take three bytes each in UTF-8; the line stops within 4096 characters.
    EXPECT_GT(mark, 3000u * 3);
    EXPECT_LT(mark, 4096u * 3);
    EXPECT_EQ(std::string::npos, texts.find('"', 8)) << "the value's closing quote";
    EXPECT_EQ("exit code 0\r\n", texts.substr(mark + 8));
}

TEST(ErrorTextTest, ACodeWithTheSystemsTextOrAlone)
{
    const ZErrorText denied(ERROR_ACCESS_DENIED);
    EXPECT_EQ(0, wcsncmp(denied.text, L"5: ", 3)) << denied.text;
    EXPECT_GT(wcslen(denied.text), 4u);
    EXPECT_EQ(nullptr, wcschr(denied.text, L'\n'));
    // A code the system has no text for.
    const ZErrorText unknown(0x2FFFFFFF);
    EXPECT_STREQ(L"805306367", unknown.text);
}

} // namespace
