// A run with no memory left, at each allocation in turn, and at each one and
// every one after it: the utility never shows its dialog for a request (a
// command line it cannot split is a request it cannot read), loses and
// breaks nothing, and no line of its record says what did not happen. Each
// line is whole, or ends with " [cut]" after what it could make; none holds
// a NUL or what is left of another line, and each type's values are the
// ones it had before the run and after it.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "RegistrySandbox.h"
#include "SeamedRun.h"
#include "StartStates.h"
#include "TestFiles.h"
#include "TestPrinters.h"
#include "ZxApplication.h"

namespace {

struct Request {
    const char* name;
    const wchar_t* arguments;
    int state; // the start, in StartStates
};

// Other programs' types associated; the same, released.
const Request requests[] = {
    {"Associate", L"/ASSOCIATE", 0},
    {"Release", L"/RELEASE", 1},
};

const char cutMark[] = " [cut]";
const char memoryLine[] = "cannot read the command line (no memory); nothing was changed";

template <typename Lines>
std::string Joined(const Lines& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The program's lines in bytes without their time and process id; a line
// that is not stamped, or not ended by CR LF, fails the test. Standard
// output also holds the seams' own lines, which end with LF alone.
std::vector<std::string> StampedLines(const std::string& bytes, bool seamLinesToo)
{
    static const std::regex stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\[\\d+\\] ");
    std::vector<std::string> lines;
    size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        std::string line = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? bytes.size() : end + 1;
        std::smatch found;
        if (!std::regex_search(line, found, stamp)) {
            EXPECT_TRUE(seamLinesToo && end != std::string::npos && !line.empty() && line.back() != '\r')
                << "a line without its time: \"" << line << "\"";
            continue;
        }
        EXPECT_TRUE(end != std::string::npos && !line.empty() && line.back() == '\r')
            << "a line without its CR LF: \"" << line << "\"";
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line.substr(found.length()));
    }
    return lines;
}

// What a type's line says it had before and after: `.ico: before <value>,
// ..., after <value>`; empty where the line does not say.
struct TypeValues {
    std::string extension, before, after;
};

TypeValues ValuesOf(const std::string& line)
{
    static const std::regex typeLine("^(\\.[a-z]+): before (none|\"[^\"]*\"(?: \\(unfinished\\))?),");
    static const std::regex afterPart(", after (none|\"[^\"]*\"(?: \\(unfinished\\))?)$");
    TypeValues values;
    std::smatch found;
    if (std::regex_search(line, found, typeLine)) {
        values.extension = found[1];
        values.before = found[2];
    }
    if (std::regex_search(line, found, afterPart))
        values.after = found[1];
    return values;
}

class MemoryFailureTest : public RegistrySandbox, public testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        RegistrySandbox::SetUp();
        logPath = TempFolder() + L"glyphassoc-memory-" + std::to_wstring(GetCurrentProcessId()) + L".log";
        DeleteFileW(logPath.c_str());
    }
    void TearDown() override
    {
        DeleteFileW(logPath.c_str());
        RegistrySandbox::TearDown();
    }

    std::wstring Arguments(const Request& request) const
    {
        return std::wstring(request.arguments) + L" /LOG:\"" + logPath + L"\"";
    }

    // Checks what a failing run wrote, in its log file or on its standard
    // output, against the lines of the run without failure.
    void CheckLines(const std::vector<std::string>& lines, long exitCode) const
    {
        const std::string exitLine = "exit code " + std::to_string(exitCode);
        for (const std::string& line : lines) {
            SCOPED_TRACE(line);
            std::string made = line;
            const bool cut = made.size() >= sizeof(cutMark) - 1 &&
                             made.compare(made.size() - (sizeof(cutMark) - 1), std::string::npos, cutMark) == 0;
            if (cut)
                made.erase(made.size() - (sizeof(cutMark) - 1));
            // A type's values are the ones it had, whatever was done.
            const TypeValues values = ValuesOf(made);
            if (!values.extension.empty()) {
                const auto known = reference.find(values.extension);
                ASSERT_NE(reference.end(), known) << "a type that the request does not name";
                EXPECT_EQ(known->second.before, values.before);
                if (!values.after.empty()) {
                    EXPECT_TRUE(values.after == known->second.before || values.after == known->second.after)
                        << "after " << values.after;
                }
                continue;
            }
            // A failure that the line reports with its system error.
            if (made.find("(error ") != std::string::npos)
                continue;
            bool known = made == exitLine || made == memoryLine || wholeLines.count(made);
            if (cut) {
                for (const std::string& whole : wholeLines)
                    known = known || whole.compare(0, made.size(), made) == 0;
                known = known || exitLine.compare(0, made.size(), made) == 0 ||
                        std::string(memoryLine).compare(0, made.size(), made) == 0;
            }
            EXPECT_TRUE(known) << "a line that says what did not happen";
        }
    }

    std::wstring logPath;
    std::set<std::string> wholeLines;   // the lines of the run without failure
    std::map<std::string, TypeValues> reference; // its types' values, by extension
};

TEST_P(MemoryFailureTest, NoRequestOpensTheDialogAndNoLineSaysWhatDidNotHappen)
{
    const Request& request = requests[GetParam()];
    const StartState state = StartStates()[request.state];
    SCOPED_TRACE(Utf8(request.arguments));

    // The run without failure, counting its allocations.
    Reset(Entries(state));
    SeamSteering counting;
    counting.failAllocation = 0x7FFFFFFF;
    const SeamedRun whole = RunSeamed(RootPath(), Arguments(request), counting);
    ASSERT_EQ(exitEveryTypeDone, whole.exitCode) << whole.output;
    ASSERT_GT(whole.allocations, 0) << whole.output;
    const std::string end = Dump();
    for (const std::string& line : StampedLines(ReadWhole(logPath), false)) {
        wholeLines.insert(line);
        const TypeValues values = ValuesOf(line);
        if (!values.extension.empty())
            reference[values.extension] = values;
    }
    ASSERT_EQ(managedTypeCount, reference.size()) << Joined(wholeLines);

    // The 32-bit build, whose runs are emulated here, fails each allocation alone.
    for (const bool fromThereOn : everyCase ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
        for (long at = 1; at <= whole.allocations + 1; ++at) {
            SCOPED_TRACE((fromThereOn ? "from allocation " : "at allocation ") + std::to_string(at) + " of " +
                         std::to_string(whole.allocations));
            Reset(Entries(state));
            DeleteFileW(logPath.c_str());
            SeamSteering failing;
            (fromThereOn ? failing.failAllocationsFrom : failing.failAllocation) = at;
            const SeamedRun run = RunSeamed(RootPath(), Arguments(request), failing);
            EXPECT_EQ(std::string::npos, run.output.find("the dialog was asked for")) << run.output;
            EXPECT_TRUE(run.exitCode >= exitEveryTypeDone && run.exitCode <= exitUtilityFailed)
                << "exit code " << run.exitCode << "\n" << run.output;
            CheckWhole(Root(), state, Dump());

            const std::string log = ReadWhole(logPath);
            EXPECT_EQ(std::string::npos, log.find('\0')) << "a NUL in the log";
            EXPECT_EQ(std::string::npos, run.output.find('\0')) << "a NUL on standard output";
            const std::vector<std::string> logLines = StampedLines(log, false);
            const std::vector<std::string> outputLines = StampedLines(run.output, true);
            CheckLines(logLines, run.exitCode);
            // The same lines, where the log could be opened.
            if (!log.empty())
                EXPECT_EQ(Joined(logLines), Joined(outputLines));
            else
                CheckLines(outputLines, run.exitCode);
            if (HasFailure())
                return;

            // What a run left unfinished, the same request again finishes.
            if (Dump() != end) {
                const SeamedRun next = RunSeamed(RootPath(), Arguments(request));
                EXPECT_EQ(exitEveryTypeDone, next.exitCode) << next.output;
                EXPECT_EQ(end, Dump()) << "after the next run";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, MemoryFailureTest, testing::Range(0, static_cast<int>(std::size(requests))),
                         [](const testing::TestParamInfo<int>& info) { return requests[info.param].name; });

} // namespace
