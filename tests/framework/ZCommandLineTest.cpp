// The command-line parser on texts of the test's choice: options and
// arguments, quotes, the cut at 260 characters, and the rule that takes the
// rest of the line whole when it names an existing file.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "PathFunctions.h"
#include "TestFiles.h"
#include "TestPrinters.h"
#include "ZCommandLine.h"

namespace {

using Words = std::vector<std::wstring>;

struct Parsed {
    Words options;
    Words arguments;
};

Parsed Read(const ZCommandLine& commandLine)
{
    Parsed parsed;
    for (int i = 0; i < commandLine.GetOptionCount(); ++i)
        parsed.options.push_back(commandLine.GetOption(i).c_str());
    for (int i = 0; i < commandLine.GetArgumentCount(); ++i)
        parsed.arguments.push_back(commandLine.GetArgument(i).c_str());
    return parsed;
}

Parsed Read(const std::wstring& text)
{
    return Read(ZCommandLine(text.c_str()));
}

// The integer thrown by call, or -1 when nothing is thrown.
template <typename Call>
int Thrown(Call call)
{
    try {
        call();
    } catch (int value) {
        return value;
    }
    return -1;
}

std::wstring Repeat(wchar_t character, size_t count)
{
    return std::wstring(count, character);
}

// Text without its quotes: a missing file whose name holds blanks.
const wchar_t* const missingPath = L"C:\\no such folder\\an icon.ico";

struct LineCase {
    const char* name;
    std::wstring text;
    Words options;
    Words arguments;
};

const std::wstring a260 = Repeat(L'a', 260);

const LineCase lineCases[] = {
    {"empty", L"", {}, {}},
    {"white space only", L" \t\r\n\v\f ", {}, {}},
    {"two options", L"/HWND:1234 -x", {L"HWND:1234", L"x"}, {}},
    {"leading white space", L" \t /HWND:1 a", {L"HWND:1"}, {L"a"}},
    {"options and arguments in order", L"a -b c /d", {L"b", L"d"}, {L"a", L"c"}},
    {"quoted path and a word", std::wstring(L"\"") + missingPath + L"\" b", {}, {missingPath, L"b"}},
    {"missing unquoted path splits", missingPath, {}, {L"C:\\no", L"such", L"folder\\an", L"icon.ico"}},
    {"lone minus", L"-", {L""}, {}},
    {"lone slash after a word", L"a /", {L""}, {L"a"}},
    {"minus, blank, x", L"- x", {L" x"}, {}},
    {"minus, tab, x, then a word", L"-\tx y", {L"\tx"}, {L"y"}},
    {"minus and one blank", L"- ", {L" "}, {}},
    {"prefix doubled", L"--x //y -/", {L"-x", L"/y", L"/"}, {}},
    {"prefix only counts first", L"a-b/c", {}, {L"a-b/c"}},
    {"quote inside an option", L"-a\"b c\"", {L"a\"b"}, {L"c\""}},
    {"quote inside an argument", L"ab\"c d\"", {}, {L"ab\"c", L"d\""}},
    {"quoted prefix is an argument", L"\"-x\" \"/y\"", {}, {L"-x", L"/y"}},
    {"empty quotes", L"\"\"", {}, {L""}},
    {"two empty quotes", L"\"\" \"\"", {}, {L"", L""}},
    {"unterminated quote", L"\"abc", {}, {L"abc"}},
    {"unterminated quote keeps blanks", L"x \"a b ", {}, {L"x", L"a b "}},
    {"closing quote ends the token", L"\"a b\"c", {}, {L"a b", L"c"}},
    {"quotes back to back", L"\"a\"\"b\"", {}, {L"a", L"b"}},
    {"no escape inside quotes", L"\"a\\\" b\"", {}, {L"a\\", L"b\""}},
    {"ideographic space is no white space", L"a\u3000b \u3042", {}, {L"a\u3000b", L"\u3042"}},
    {"no-break space is no white space", L"-a\u00a0b", {L"a\u00a0b"}, {}},

    {"plain 600", Repeat(L'a', 600), {}, {a260, a260, Repeat(L'a', 80)}},
    {"plain 260 then a word", a260 + L" b", {}, {a260, L"b"}},
    {"plain 261", a260 + L"b", {}, {a260, L"b"}},
    {"cut before a minus", a260 + L"-x", {L"x"}, {a260}},
    {"cut before a quote", a260 + L"\"b c\"", {}, {a260, L"b c"}},
    {"quoted 262 and its quote", L"\"" + a260 + L"bc\"", {}, {a260, L"bc\""}},
    {"quoted 261 and its quote", L"\"" + a260 + L"b\" c", {}, {a260, L"b\"", L"c"}},
    {"quoted cut before a blank", L"\"" + a260 + L" b\"", {}, {a260, L"b\""}},
    {"quoted cut before a minus", L"\"" + a260 + L"-b c\"", {L"b"}, {a260, L"c\""}},
    // The closing quote right at the limit still closes the argument.
    {"quoted 260 exactly", L"\"" + a260 + L"\" -x b", {L"x"}, {a260, L"b"}},
    {"quoted 259", L"\"" + Repeat(L'a', 259) + L"\" b", {}, {Repeat(L'a', 259), L"b"}},
    {"options are not cut", L"-" + Repeat(L'o', 600) + L" a", {Repeat(L'o', 600)}, {L"a"}},
    // The cap counts UTF-16 code units.
    {"non-ASCII cut", Repeat(L'\u3042', 261), {}, {Repeat(L'\u3042', 260), L"\u3042"}},
};

TEST(ZCommandLineTest, SplitsLinesIntoOptionsAndArguments)
{
    for (const LineCase& c : lineCases) {
        const ZCommandLine commandLine(c.text.c_str());
        const Parsed parsed = Read(commandLine);
        EXPECT_EQ(c.options, parsed.options) << c.name;
        EXPECT_EQ(c.arguments, parsed.arguments) << c.name;
        EXPECT_EQ(c.text, std::wstring(commandLine.GetText().c_str())) << c.name << ": the text is kept whole";
    }
}

TEST(ZCommandLineTest, ParseReplacesEverythingAndNullChangesNothing)
{
    ZCommandLine commandLine(L"-a b -c");
    commandLine.Parse(L"d");
    EXPECT_EQ(0, commandLine.GetOptionCount());
    ASSERT_EQ(1, commandLine.GetArgumentCount());
    EXPECT_EQ(ZString(L"d"), commandLine.GetArgument(0));

    commandLine.Parse(L"-e f");
    commandLine.Parse(nullptr);
    EXPECT_EQ(ZString(L"-e f"), commandLine.GetText());
    EXPECT_EQ(Words{L"e"}, Read(commandLine).options);
    EXPECT_EQ(Words{L"f"}, Read(commandLine).arguments);

    // Parsing its own text again gives the same result.
    commandLine.Parse(commandLine.GetText().c_str());
    EXPECT_EQ(ZString(L"-e f"), commandLine.GetText());
    EXPECT_EQ(Words{L"e"}, Read(commandLine).options);
    EXPECT_EQ(Words{L"f"}, Read(commandLine).arguments);
}

TEST(ZCommandLineTest, IndexOutsideTheOptionsThrowsZero)
{
    const ZCommandLine commandLine(L"-a b -c");
    ASSERT_EQ(2, commandLine.GetOptionCount());
    EXPECT_EQ(ZString(L"c"), commandLine.GetOption(1));
    for (int index : {2, 3, -1, INT_MIN, INT_MAX}) {
        EXPECT_EQ(0, Thrown([&] { commandLine.GetOption(index); })) << index;
        EXPECT_EQ(0, Thrown([&] { commandLine.GetArgument(index - 1); })) << index - 1;
    }

    const ZCommandLine empty(L"");
    EXPECT_EQ(0, empty.GetOptionCount());
    EXPECT_EQ(0, Thrown([&] { empty.GetOption(0); }));
}

TEST(ZCommandLineTest, SpaceCharacters)
{
    for (unsigned int character = 0; character < 0x10000; ++character) {
        const bool expected = (character >= 0x09 && character <= 0x0D) || character == 0x20;
        EXPECT_EQ(expected, IsSpaceChar(character)) << std::hex << character;
    }
    EXPECT_FALSE(IsSpaceChar(0x10020)) << "only the code unit counts";
}

// A temporary folder with a file and a directory whose names hold blanks and
// non-ASCII characters.
class ZCommandLineFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Test programs run side by side: the folder is this process's.
        folder = TempFolder() + L"command line \u30c6\u30b9\u30c8-" + std::to_wstring(GetCurrentProcessId());
        ASSERT_TRUE(MakeFolder(folder));
        file = folder + L"\\an icon \u00e9.ico";
        directory = folder + L"\\a folder.ico";
        ASSERT_TRUE(CreateEmptyFile(file));
        ASSERT_TRUE(MakeFolder(directory));
        ASSERT_TRUE(IsExistingFile(file.c_str()));
        ASSERT_EQ(std::wstring::npos, TempFolder().find(L' '))
            << "the expectations split only the blanks of the names made here";
    }

    void TearDown() override
    {
        DeleteFileW(file.c_str());
        RemoveDirectoryW(directory.c_str());
        RemoveDirectoryW(folder.c_str());
    }

    // What splitting at the blanks gives.
    static Words Split(const std::wstring& text)
    {
        Words words;
        size_t start = 0;
        for (;;) {
            const size_t blank = text.find(L' ', start);
            words.push_back(text.substr(start, blank - start));
            if (blank == std::wstring::npos)
                return words;
            start = blank + 1;
        }
    }

    static Words Join(Words head, const Words& tail)
    {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    }

    std::wstring folder;
    std::wstring file;
    std::wstring directory;
};

TEST_F(ZCommandLineFileTest, TakesTheRestWholeOnlyWhenItNamesAFile)
{
    struct Case {
        const char* name;
        std::wstring text;
        Words options;
        Words arguments;
    };
    // Behind a prefix the path is an option up to its first blank.
    Words afterPrefix = Split(file);
    const std::wstring prefixed = afterPrefix.front();
    afterPrefix.erase(afterPrefix.begin());

    const Case cases[] = {
        {"file", file, {}, {file}},
        {"after an option and a word", L"-x a " + file, {L"x"}, {L"a", file}},
        {"quoted file and a word", L"\"" + file + L"\" b", {}, {file, L"b"}},
        {"file and a word", file + L" b", {}, Join(Split(file), {L"b"})},
        {"file and an option", file + L" -x", {L"x"}, Split(file)},
        {"directory", directory, {}, Split(directory)},
        {"directory with a backslash", directory + L"\\", {}, Split(directory + L"\\")},
        {"file behind an option prefix", L"-" + file, {prefixed}, afterPrefix},
        {"missing file in the folder", folder + L"\\an icon.ico", {}, Split(folder + L"\\an icon.ico")},
    };
    for (const Case& c : cases) {
        const Parsed parsed = Read(c.text);
        EXPECT_EQ(c.options, parsed.options) << c.name;
        EXPECT_EQ(c.arguments, parsed.arguments) << c.name;
    }
}

TEST_F(ZCommandLineFileTest, WholeRestKeepsTrailingWhiteSpace)
{
    // The file system ignores trailing blanks in a name, so the rest with
    // them still names the file, and the argument keeps them.
    const std::wstring text = L"a " + file + L"  ";
    ASSERT_TRUE(IsExistingFile((file + L"  ").c_str()));
    EXPECT_EQ((Words{L"a", file + L"  "}), Read(text).arguments);
}

TEST_F(ZCommandLineFileTest, WholeRestIsNotCut)
{
    // Only a path in the "\\?\" form may exceed MAX_PATH.
    const std::wstring longFolder = L"\\\\?\\" + folder + L"\\" + Repeat(L'd', 200);
    const std::wstring longFile = longFolder + L"\\" + Repeat(L'n', 50) + L" " + Repeat(L'm', 50) + L".ico";
    ASSERT_TRUE(MakeFolder(longFolder));
    ASSERT_TRUE(CreateEmptyFile(longFile));

    const Parsed parsed = Read(L"-x " + longFile);
    DeleteFileW(longFile.c_str());
    RemoveDirectoryW(longFolder.c_str());
    EXPECT_EQ(Words{L"x"}, parsed.options);
    ASSERT_GT(longFile.size(), 260u);
    EXPECT_EQ(Words{longFile}, parsed.arguments);
}

// Random lines from the characters that matter, judged by rules that hold
// for any line:
// - letters are never lost, duplicated or reordered: every one lands in an
//   option or an argument, in command-line order within each list;
// - an option holds white space only as its first character, and an empty
//   option comes only from a prefix that ends the text;
// - an argument longer than 260 is the last one and names an existing file;
// - without quotes, arguments hold white space only when they name a file;
// - a line without quotes, without a prefix before white space and without
//   long words or existing file names splits at white space like a shell;
// - parsing the text again gives the same result.
class ZCommandLineRandomTest : public ZCommandLineFileTest {
protected:
    void SetUp() override
    {
        ZCommandLineFileTest::SetUp();
        GetCurrentDirectoryW(MAX_PATH, previousFolder);
        ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
        // Names the generator can produce, so that the whole-rest rule fires.
        for (const wchar_t* name : {L"ab", L"a b", L"b\u3042"})
            ASSERT_TRUE(CreateEmptyFile(name));
    }

    void TearDown() override
    {
        for (const wchar_t* name : {L"ab", L"a b", L"b\u3042"})
            DeleteFileW(name);
        SetCurrentDirectoryW(previousFolder);
        ZCommandLineFileTest::TearDown();
    }

    wchar_t previousFolder[MAX_PATH] = {};
};

bool IsLetter(wchar_t character)
{
    return character == L'a' || character == L'b' || character == L'Z' || character == L'\u00e9' ||
           character == L'\u3042';
}

bool IsSpace(wchar_t character)
{
    return character == L' ' || character == L'\t' || character == L'\n' || character == L'\r';
}

std::wstring Letters(const std::wstring& text)
{
    std::wstring letters;
    for (wchar_t character : text)
        if (IsLetter(character))
            letters += character;
    return letters;
}

std::wstring Letters(const Words& words)
{
    std::wstring letters;
    for (const std::wstring& word : words)
        letters += Letters(word);
    return letters;
}

bool IsSubsequence(const std::wstring& part, const std::wstring& whole)
{
    size_t at = 0;
    for (wchar_t character : part) {
        at = whole.find(character, at);
        if (at == std::wstring::npos)
            return false;
        ++at;
    }
    return true;
}

std::wstring RandomLine(std::mt19937& random)
{
    static const wchar_t characters[] = L" \t\n\"\"--//aabZ\u00e9\u3042";
    const size_t characterCount = sizeof(characters) / sizeof(characters[0]) - 1;
    std::wstring line;
    const int pieces = std::uniform_int_distribution<int>(0, 14)(random);
    for (int i = 0; i < pieces; ++i) {
        const int kind = std::uniform_int_distribution<int>(0, 19)(random);
        if (kind < 14) {
            line += characters[random() % characterCount];
        } else if (kind < 17) {
            // A long run of one character, around the cut.
            const size_t length = std::uniform_int_distribution<size_t>(250, 600)(random);
            line += std::wstring(length, characters[random() % characterCount]);
        } else if (kind < 19) {
            line += L" ";
            line += (kind == 17) ? L"a b" : L"ab";
        } else {
            line += L"\"" + Repeat(L'a', std::uniform_int_distribution<size_t>(255, 265)(random)) + L"\"";
        }
    }
    return line;
}

// The split a shell would make, for lines that hold no quote, no prefix
// before white space, no word over 260 characters and no existing name.
bool ShellSplit(const std::wstring& text, Parsed* parsed)
{
    if (text.find(L'"') != std::wstring::npos)
        return false;
    size_t at = 0;
    for (;;) {
        while (at < text.size() && IsSpace(text[at]))
            ++at;
        if (at == text.size())
            return true;
        size_t end = at;
        while (end < text.size() && !IsSpace(text[end]))
            ++end;
        const std::wstring word = text.substr(at, end - at);
        if (word.size() > 260)
            return false;
        if (word[0] == L'-' || word[0] == L'/') {
            if (word.size() == 1 && end < text.size())
                return false;
            parsed->options.push_back(word.substr(1));
        } else {
            // Any existing name in the rest could take the rest whole.
            if (IsExistingFile(text.c_str() + at))
                return false;
            parsed->arguments.push_back(word);
        }
        at = end;
    }
}

TEST_F(ZCommandLineRandomTest, ObeyTheRulesOfTheLine)
{
    std::mt19937 random(20240611);
    int wholeRestSeen = 0;
    int shellSplitSeen = 0;
    for (int round = 0; round < 1500; ++round) {
        const std::wstring text = RandomLine(random);
        ZCommandLine commandLine(text.c_str());
        const Parsed parsed = Read(commandLine);
        const std::string label = "round " + std::to_string(round) + ": " + Utf8(text);

        const std::wstring optionLetters = Letters(parsed.options);
        const std::wstring argumentLetters = Letters(parsed.arguments);
        EXPECT_EQ(Letters(text).size(), optionLetters.size() + argumentLetters.size()) << label;
        EXPECT_TRUE(IsSubsequence(optionLetters, Letters(text))) << label;
        EXPECT_TRUE(IsSubsequence(argumentLetters, Letters(text))) << label;

        int emptyOptions = 0;
        for (const std::wstring& option : parsed.options) {
            EXPECT_EQ(option.end(), std::find_if(option.begin() + (option.empty() ? 0 : 1), option.end(), IsSpace))
                << label;
            emptyOptions += option.empty();
        }
        if (emptyOptions > 0) {
            EXPECT_EQ(1, emptyOptions) << label;
            EXPECT_TRUE(text.back() == L'-' || text.back() == L'/') << label;
        }

        const bool quoted = text.find(L'"') != std::wstring::npos;
        for (size_t i = 0; i < parsed.arguments.size(); ++i) {
            const std::wstring& argument = parsed.arguments[i];
            const bool namesFile = IsExistingFile(argument.c_str());
            if (argument.size() > 260) {
                EXPECT_TRUE(namesFile) << label;
                EXPECT_EQ(parsed.arguments.size() - 1, i) << label;
                ++wholeRestSeen;
            }
            if (!quoted && !namesFile) {
                EXPECT_EQ(argument.end(), std::find_if(argument.begin(), argument.end(), IsSpace)) << label;
            }
            if (!quoted && namesFile && argument.find(L' ') != std::wstring::npos)
                ++wholeRestSeen;
        }

        Parsed expected;
        if (ShellSplit(text, &expected)) {
            ++shellSplitSeen;
            EXPECT_EQ(expected.options, parsed.options) << label;
            EXPECT_EQ(expected.arguments, parsed.arguments) << label;
        }

        commandLine.Parse(commandLine.GetText().c_str());
        const Parsed again = Read(commandLine);
        EXPECT_EQ(parsed.options, again.options) << label;
        EXPECT_EQ(parsed.arguments, again.arguments) << label;
    }
    // The generator must reach the cases the rules are about.
    EXPECT_GT(wholeRestSeen, 0);
    EXPECT_GT(shellSplitSeen, 0);
}

} // namespace
