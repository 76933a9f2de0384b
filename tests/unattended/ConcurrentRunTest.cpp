// Two runs of the utility at once, as when an installer's repair runs while
// someone presses OK, or one version is removed while the next is
// installed: the second waits for the first, which holds the association
// mutex from its first look at a type to its last change. So at whichever
// change the first run is held, nothing is lost or broken, and the registry
// ends as the two requests leave it one after the other. A run that was
// killed while it held the mutex leaves it abandoned to the waiting run,
// which finishes the job; a run that fails outright ends at once with its
// own exit code and shows nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "safety/AssociationLock.h"
#include "engine/FileAssociation.h"
#include "RegistrySandbox.h"
#include "SeamedMutex.h"
#include "SeamedRun.h"
#include "StartStates.h"
#include "TestPrinters.h"
#include "ZxApplication.h"

namespace {

// The first run is held at a change while the second starts.
struct Pair {
    const char* name;
    const wchar_t* first;
    const wchar_t* second;
};

const Pair pairs[] = {
    {"AssociateThenRelease", L"/ASSOCIATE", L"/RELEASE"},
    {"ReleaseThenAssociate", L"/RELEASE", L"/ASSOCIATE"},
    {"AssociateTwice", L"/ASSOCIATE", L"/ASSOCIATE"},
    {"ReleaseTwice", L"/RELEASE", L"/RELEASE"},
};

// The 64-bit build holds the first run at every change of every pair from
// every starting state, and kills it at every change of every pair from the
// state in which this version has associated every type. The 32-bit one,
// whose programs run under emulation here, holds the pairs of opposite
// requests and kills the association before a release, from that state:
// the pairs and state at which runs without the mutex lost and broke types.
const int everyTypeAssociated = 1;
const int firstState = everyCase ? 0 : everyTypeAssociated;
const int stateEnd = everyCase ? static_cast<int>(StartStates().size()) : everyTypeAssociated + 1;
const int heldPairCount = everyCase ? static_cast<int>(std::size(pairs)) : 2;
const int killedPairCount = everyCase ? static_cast<int>(std::size(pairs)) : 1;

bool Says(const SeamedRun& run, const std::string& line)
{
    return run.output.find(line) != std::string::npos;
}

class ConcurrentRunTest : public RegistrySandbox, public testing::WithParamInterface<std::tuple<int, int>> {
protected:
    void SetUp() override
    {
        RegistrySandbox::SetUp();
        state = StartStates()[std::get<0>(GetParam())];
        pair = pairs[std::get<1>(GetParam())];
    }

    StartState state;
    Pair pair{};
};

class KilledHolderTest : public RegistrySandbox, public testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        RegistrySandbox::SetUp();
        state = StartStates()[everyTypeAssociated];
        pair = pairs[GetParam()];
    }

    StartState state;
    Pair pair{};
};

// The first run is held at each of its changes in turn. At every change but
// the last, a second run that gives up at once shows that it could not have
// its turn and changed nothing; at the last, a second run waits for it, and
// the two end as one request after the other.
TEST_P(ConcurrentRunTest, TheSecondRunWaitsForTheFirstHeldAtEveryChange)
{
    SCOPED_TRACE(std::string(state.name) + ", " + Utf8(pair.first) + " held, then " + Utf8(pair.second));
    Reset(Entries(state));
    const SeamedRun whole = RunSeamed(RootPath(), pair.first);
    ASSERT_EQ(0, whole.exitCode) << whole.output;
    ASSERT_GE(whole.changes, 0) << whole.output;
    ASSERT_EQ(0, RunSeamed(RootPath(), pair.second).exitCode);
    const std::string oneAfterTheOther = Dump();

    Reset(Entries(state));
    SteeredRun first;
    SeamSteering stepped;
    stepped.pauseAt = 1;
    stepped.pauseEach = true;
    ASSERT_TRUE(first.Start(RootPath(), pair.first, stepped));
    SteeredRun second;
    for (int heldAt = 1; heldAt <= whole.changes; ++heldAt) {
        SCOPED_TRACE("the first run held at change " + std::to_string(heldAt) + " of " +
                     std::to_string(whole.changes));
        ASSERT_TRUE(first.Paused());
        if (heldAt == whole.changes) {
            ASSERT_TRUE(second.Start(RootPath(), pair.second, SeamSteering()));
            ASSERT_TRUE(second.WaitingForTheMutex());
        } else {
            const std::string held = Dump();
            SteeredRun impatient;
            SeamSteering atOnce;
            atOnce.lockWaitMs = 1;
            ASSERT_TRUE(impatient.Start(RootPath(), pair.second, atOnce));
            const SeamedRun gaveUp = impatient.Finish();
            EXPECT_EQ(exitSomeTypeNotDone, gaveUp.exitCode) << gaveUp.output;
            EXPECT_TRUE(Says(gaveUp, "taken never")) << gaveUp.output;
            EXPECT_TRUE(Says(gaveUp, "] lock: given up after ")) << gaveUp.output;
            EXPECT_EQ(held, Dump()) << "changed while the first run held the mutex";
        }
        first.GoOn();
        if (HasFailure())
            return;
    }
    const SeamedRun firstEnd = first.Finish();
    EXPECT_EQ(0, firstEnd.exitCode) << firstEnd.output;
    if (whole.changes > 0) {
        const SeamedRun secondEnd = second.Finish();
        EXPECT_EQ(0, secondEnd.exitCode) << secondEnd.output;
        EXPECT_TRUE(Says(secondEnd, "taken after another run")) << secondEnd.output;
        EXPECT_TRUE(Says(secondEnd, "] lock: taken after ")) << secondEnd.output;
    } else {
        ASSERT_EQ(0, RunSeamed(RootPath(), pair.second).exitCode);
    }
    CheckWhole(Root(), state, Dump());
    EXPECT_EQ(oneAfterTheOther, Dump()) << "not as one request after the other";
    printf("%s, %ls then %ls: the first run held at each of its %d registry changes\n", state.name, pair.first,
           pair.second, whole.changes);
}

TEST_P(KilledHolderTest, AHolderKilledAtAnyChangeLeavesTheMutexToTheWaitingRunWhichFinishes)
{
    SCOPED_TRACE(std::string(state.name) + ", " + Utf8(pair.first) + " killed, then " + Utf8(pair.second));
    // Where the two requests end one after the other, and where the second
    // ends alone, as it does for a type the killed run had not touched yet.
    Reset(Entries(state));
    const std::string start = Dump();
    const SeamedRun whole = RunSeamed(RootPath(), pair.first);
    ASSERT_EQ(0, whole.exitCode) << whole.output;
    ASSERT_EQ(0, RunSeamed(RootPath(), pair.second).exitCode);
    const std::string end = Dump();
    Reset(Entries(state));
    ASSERT_EQ(0, RunSeamed(RootPath(), pair.second).exitCode);
    const std::string secondAlone = Dump();

    for (int killedAt = 1; killedAt <= whole.changes; ++killedAt) {
        SCOPED_TRACE("killed at change " + std::to_string(killedAt) + " of " + std::to_string(whole.changes));
        Reset(Entries(state));
        SteeredRun first;
        SteeredRun second;
        SeamSteering held;
        held.pauseAt = killedAt;
        ASSERT_TRUE(first.Start(RootPath(), pair.first, held));
        ASSERT_TRUE(first.Paused());
        const std::string afterKill = Dump();
        ASSERT_TRUE(second.Start(RootPath(), pair.second, SeamSteering()));
        ASSERT_TRUE(second.WaitingForTheMutex());
        first.Kill();
        const SeamedRun secondEnd = second.Finish();
        EXPECT_EQ(0, secondEnd.exitCode) << secondEnd.output;
        EXPECT_TRUE(Says(secondEnd, "taken abandoned")) << secondEnd.output;
        EXPECT_TRUE(Says(secondEnd, "] lock: found abandoned, taken after ")) << secondEnd.output;
        CheckWhole(Root(), state, Dump());
        const std::string after = Dump();
        EXPECT_EQ(std::string::npos, after.find("glyphix4.unfinished")) << after;
        for (const ZFileType& type : managedFileTypes) {
            const bool untouched = PartOf(afterKill, type) == PartOf(start, type);
            EXPECT_EQ(PartOf(untouched ? secondAlone : end, type), PartOf(after, type))
                << Utf8(type.extension) << " after the waiting run";
        }
        EXPECT_EQ(PartOf(end, nullptr), PartOf(after, nullptr)) << "other keys after the waiting run";
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(StatesAndPairs, ConcurrentRunTest,
                         testing::Combine(testing::Range(firstState, stateEnd), testing::Range(0, heldPairCount)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return "State" + std::to_string(std::get<0>(info.param)) + "_" +
                                    pairs[std::get<1>(info.param)].name;
                         });

INSTANTIATE_TEST_SUITE_P(Pairs, KilledHolderTest, testing::Range(0, killedPairCount),
                         [](const testing::TestParamInfo<int>& info) { return pairs[info.param].name; });

class UnattendedRunTest : public RegistrySandbox {
protected:
    void SetUp() override
    {
        RegistrySandbox::SetUp();
        state = StartStates()[1];
    }

    StartState state;
};

TEST_F(UnattendedRunTest, ARunTakesTheMachineWideMutexAndFailsCriticalErrorsInsteadOfAsking)
{
    Reset(Entries(state));
    const SeamedRun run = RunSeamed(RootPath(), L"/RELEASE");
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_TRUE(Says(run, "lock: " + Utf8(associationMutexName) + ", taken at once")) << run.output;
    EXPECT_TRUE(Says(run, "] lock: taken at once\r\n")) << run.output;
    const std::string said = "error mode: ";
    const size_t at = run.output.find(said);
    ASSERT_NE(std::string::npos, at) << run.output;
    const unsigned long mode = std::strtoul(run.output.c_str() + at + said.size(), nullptr, 10);
    EXPECT_EQ(static_cast<unsigned long>(SEM_FAILCRITICALERRORS), mode & SEM_FAILCRITICALERRORS) << run.output;
}

TEST_F(UnattendedRunTest, ARunThatCannotHaveTheMutexInTimeChangesNothingAndEndsWithOne)
{
    Reset(Entries(state));
    SteeredRun first;
    SeamSteering held;
    held.pauseAt = 1;
    ASSERT_TRUE(first.Start(RootPath(), L"/RELEASE", held));
    ASSERT_TRUE(first.Paused());
    const std::string whileHeld = Dump();

    SteeredRun second;
    SeamSteering impatient;
    impatient.lockWaitMs = 200;
    ASSERT_TRUE(second.Start(RootPath(), L"/ASSOCIATE", impatient));
    const SeamedRun secondEnd = second.Finish();
    EXPECT_EQ(exitSomeTypeNotDone, secondEnd.exitCode) << secondEnd.output;
    EXPECT_TRUE(Says(secondEnd, "taken never")) << secondEnd.output;
    EXPECT_TRUE(Says(secondEnd, "registry changes: 0")) << secondEnd.output;
    EXPECT_TRUE(Says(secondEnd, "] lock: given up after ")) << secondEnd.output;
    EXPECT_TRUE(Says(secondEnd, "] exit code 1\r\n")) << secondEnd.output;
    EXPECT_EQ(whileHeld, Dump());

    first.GoOn();
    EXPECT_EQ(0, first.Finish().exitCode);
    const std::string releasedAlone = Dump();
    Reset(Entries(state));
    ASSERT_EQ(0, RunSeamed(RootPath(), L"/RELEASE").exitCode);
    EXPECT_EQ(Dump(), releasedAlone);
}

// The association mutex as another program made it and holds it: an older
// version's run, or a program that took the name first. Its security is
// kept where the seam reads it (SeamedMutex.h).
class HeldMutex {
public:
    HeldMutex(const std::wstring& rootPath, const wchar_t* security)
    {
        wchar_t scratchName[700];
        ScratchMutexName(associationMutexName, rootPath.c_str(), scratchName);
        mutex = CreateMutexW(nullptr, TRUE, scratchName);
        held = mutex && GetLastError() != ERROR_ALREADY_EXISTS;
        wchar_t securityName[720];
        MutexSecurityName(scratchName, securityName);
        kept = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                  mutexSecurityChars * sizeof(wchar_t), securityName);
        if (auto* view = static_cast<wchar_t*>(MapViewOfFile(kept, FILE_MAP_WRITE, 0, 0, 0))) {
            lstrcpynW(view, security, mutexSecurityChars);
            UnmapViewOfFile(view);
        }
    }
    ~HeldMutex()
    {
        Release();
        CloseHandle(kept);
        CloseHandle(mutex);
    }
    HeldMutex(const HeldMutex&) = delete;
    HeldMutex& operator=(const HeldMutex&) = delete;

    bool IsHeld() const { return held && kept; }
    void Release()
    {
        if (held)
            ReleaseMutex(mutex);
        held = false;
    }

private:
    HANDLE mutex = nullptr;
    HANDLE kept = nullptr;
    bool held = false;
};

// The security that the run that made the scratch mutex gave it.
std::wstring KeptSecurity(const std::wstring& rootPath)
{
    wchar_t scratchName[700];
    ScratchMutexName(associationMutexName, rootPath.c_str(), scratchName);
    wchar_t securityName[720];
    MutexSecurityName(scratchName, securityName);
    std::wstring security;
    HANDLE kept = OpenFileMappingW(FILE_MAP_READ, FALSE, securityName);
    if (const auto* view = static_cast<const wchar_t*>(MapViewOfFile(kept, FILE_MAP_READ, 0, 0, 0))) {
        security = view;
        UnmapViewOfFile(view);
    }
    if (kept)
        CloseHandle(kept);
    return security;
}

// SYSTEM (an installer's service) and an elevated administrator (a setup,
// or the dialog) change the types on one machine. On Windows the mutex's
// security decides whether one can open the mutex that the other made:
// Wine lets every opener in, and the seam shows Windows' answer.
TEST_F(UnattendedRunTest, LocalSystemAndAnAdministratorTakeTurnsWhicheverMadeTheMutex)
{
    const struct {
        const wchar_t* holder;
        const wchar_t* waiter;
    } rows[] = {{L"system", L"administrator"}, {L"administrator", L"system"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(Utf8(row.holder) + " holds the mutex, " + Utf8(row.waiter) + " waits");
        Reset(Entries(state));
        SteeredRun first;
        SeamSteering held;
        held.pauseAt = 1;
        held.account = row.holder;
        ASSERT_TRUE(first.Start(RootPath(), L"/RELEASE", held));
        ASSERT_TRUE(first.Paused());
        // Only the two may wait for it and release it, whoever made it.
        EXPECT_EQ(L"O:" + std::wstring(row.holder == std::wstring(L"system") ? L"SY" : L"BA") +
                      L"D:P(A;;0x120001;;;SY)(A;;0x120001;;;BA)",
                  KeptSecurity(RootPath()));

        SteeredRun second;
        SeamSteering waiting;
        waiting.account = row.waiter;
        ASSERT_TRUE(second.Start(RootPath(), L"/ASSOCIATE", waiting));
        ASSERT_TRUE(second.WaitingForTheMutex());
        first.GoOn();
        EXPECT_EQ(0, first.Finish().exitCode);
        const SeamedRun secondEnd = second.Finish();
        EXPECT_EQ(0, secondEnd.exitCode) << secondEnd.output;
        EXPECT_TRUE(Says(secondEnd, "taken after another run")) << secondEnd.output;
        CheckWhole(Root(), state, Dump());
    }
}

// A run of an older version as LocalSystem made the mutex with that
// account's default security, which grants the Administrators only reading
// and waiting: an administrator's run asks for no more, and takes its turn.
TEST_F(UnattendedRunTest, AnAdministratorTakesItsTurnOnTheMutexThatLocalSystemMadeWithItsDefaults)
{
    Reset(Entries(state));
    HeldMutex older(RootPath(), L"O:SYD:(A;;GA;;;SY)(A;;GRGX;;;BA)");
    ASSERT_TRUE(older.IsHeld());
    SteeredRun run;
    SeamSteering administrator;
    administrator.account = L"administrator";
    ASSERT_TRUE(run.Start(RootPath(), L"/ASSOCIATE", administrator));
    ASSERT_TRUE(run.WaitingForTheMutex());
    older.Release();
    const SeamedRun end = run.Finish();
    EXPECT_EQ(0, end.exitCode) << end.output;
    EXPECT_TRUE(Says(end, "] lock: taken after ")) << end.output;
}

// A standard user can make a mutex of that name before any run does. The
// runs never wait for it, which would stop every install and removal for as
// long as that user holds it, and never share it: they end at once with 1,
// changing nothing, and say why.
TEST_F(UnattendedRunTest, AMutexThatAStandardUserMadeIsNeverWaitedFor)
{
    const struct {
        const char* name;
        const wchar_t* security;
        const char* line;
    } rows[] = {
        {"open to everyone", L"O:S-1-5-21-1004336348-1177238915-682003330-1001D:(A;;GA;;;WD)",
         "] lock: made by an untrusted account; nothing was changed\r\n"},
        {"with the program's own security",
         L"O:S-1-5-21-1004336348-1177238915-682003330-1001D:P(A;;0x120001;;;SY)(A;;0x120001;;;BA)",
         "] lock: made by an untrusted account; nothing was changed\r\n"},
        {"shut to the administrators",
         L"O:S-1-5-21-1004336348-1177238915-682003330-1001D:(A;;GA;;;S-1-5-21-1004336348-1177238915-682003330-"
         L"1001)",
         "] lock: cannot be taken (error 5: "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Reset(Entries(state));
        const std::string before = Dump();
        HeldMutex squatted(RootPath(), row.security);
        ASSERT_TRUE(squatted.IsHeld());
        for (const wchar_t* account : {L"administrator", L"system"}) {
            SteeredRun run;
            SeamSteering steering;
            steering.account = account;
            ASSERT_TRUE(run.Start(RootPath(), L"/ASSOCIATE", steering));
            EXPECT_FALSE(run.WaitingForTheMutex());
            const SeamedRun end = run.Finish();
            EXPECT_EQ(exitSomeTypeNotDone, end.exitCode) << end.output;
            EXPECT_TRUE(Says(end, row.line)) << end.output;
            EXPECT_TRUE(Says(end, "registry changes: 0")) << end.output;
        }
        EXPECT_EQ(before, Dump());
    }
}

// The program's own security keeps a standard user from holding the mutex
// that a run made.
TEST_F(UnattendedRunTest, AStandardUserCannotTakeTheMutexThatARunMade)
{
    Reset(Entries(state));
    SteeredRun first;
    SeamSteering held;
    held.pauseAt = 1;
    held.account = L"administrator";
    ASSERT_TRUE(first.Start(RootPath(), L"/RELEASE", held));
    ASSERT_TRUE(first.Paused());
    SteeredRun second;
    SeamSteering user;
    user.account = L"user";
    ASSERT_TRUE(second.Start(RootPath(), L"/ASSOCIATE", user));
    EXPECT_FALSE(second.WaitingForTheMutex());
    const SeamedRun secondEnd = second.Finish();
    EXPECT_EQ(exitSomeTypeNotDone, secondEnd.exitCode) << secondEnd.output;
    EXPECT_TRUE(Says(secondEnd, "] lock: cannot be taken (error 5: ")) << secondEnd.output;
    first.GoOn();
    EXPECT_EQ(0, first.Finish().exitCode);
}

// The ways in which a run can fail outright (FailureSeam.h).
const wchar_t* const failures[] = {L"throw", L"abort", L"fault", L"invalid parameter", L"pure call"};

// Where msvcrt.dll lets a program handle an invalid parameter, the run ends
// with 3. Wine's has no such handler: it refuses the parameter with an
// error code, shows nothing, and the run goes on.
bool RunTimeLetsTheProgramHandle(const wchar_t* failure)
{
    const HMODULE msvcrt = GetModuleHandleW(L"msvcrt.dll");
    return std::wstring(failure) != L"invalid parameter" ||
           (msvcrt && GetProcAddress(msvcrt, "_set_invalid_parameter_handler"));
}

struct WindowSearch {
    DWORD processId;
    std::string captions;
};

BOOL CALLBACK AddCaptionOfVisibleWindow(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window)) {
        wchar_t caption[256] = {};
        GetWindowTextW(window, caption, 256);
        search->captions += "\"" + Utf8(caption) + "\" ";
    }
    return TRUE;
}

// Visible top-level windows of the process, by caption.
std::string WindowsOf(DWORD processId)
{
    WindowSearch search{processId, std::string()};
    EnumWindows(AddCaptionOfVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.captions;
}

TEST_F(UnattendedRunTest, ARunThatFailsOutrightEndsAtOnceWithThreeShowingNothingAndTheSameCommandFinishes)
{
    Reset(Entries(state));
    ASSERT_EQ(0, RunSeamed(RootPath(), L"/RELEASE").exitCode);
    const std::string released = Dump();

    // Without its own handlers the run would end thus: an uncaught exception,
    // a pure call and an abort through the run-time's abort, which in a GUI
    // program shows a message box on Windows (Wine's ends with 3 without one);
    // a fault through the system's crash report; an invalid parameter as
    // msvcrt.dll deals with it by default (Wine's goes on).
    for (const wchar_t* failure : failures) {
        SCOPED_TRACE(Utf8(failure));
        Reset(Entries(state));
        SteeredRun run;
        SeamSteering failing;
        failing.failAt = 3;
        failing.failure = failure;
        ASSERT_TRUE(run.Start(RootPath(), L"/RELEASE", failing));
        const SeamedRun failed = run.Finish();
        if (!RunTimeLetsTheProgramHandle(failure)) {
            EXPECT_EQ(0, failed.exitCode) << failed.output;
            EXPECT_EQ(released, Dump());
            continue;
        }
        EXPECT_EQ(exitUtilityFailed, failed.exitCode)
            << failed.output << "\nwindows of the run: " << WindowsOf(run.Id());
        CheckWhole(Root(), state, Dump());

        EXPECT_EQ(0, RunSeamed(RootPath(), L"/RELEASE").exitCode);
        EXPECT_EQ(released, Dump()) << "after the same command again";
    }
}

// Whether the run is unattended, only its command line says: so the run
// fails silently from its first instruction, while the static objects are
// made and when it first reads its command line, whose words it may probe
// as file names (a critical error is failed then, not asked about).
TEST_F(UnattendedRunTest, ARunThatFailsBeforeItHasReadItsCommandLineEndsWithThreeAndChangesNothing)
{
    Reset(Entries(state));
    const std::string start = Dump();
    const unsigned long silent = SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX;
    for (const wchar_t* request : {L"/RELEASE", L""}) {
        for (const wchar_t* when : {L"construction", L"command line"}) {
            for (const wchar_t* failure : failures) {
                // Wine's run would go on (above), to the dialog's wait.
                if (!RunTimeLetsTheProgramHandle(failure))
                    continue;
                SCOPED_TRACE(Utf8(failure) + " at " + Utf8(when) + ", " +
                             (*request ? Utf8(request) : std::string("the dialog")));
                Reset(Entries(state));
                SteeredRun run;
                SeamSteering failing;
                failing.failEarly = when;
                failing.failure = failure;
                ASSERT_TRUE(run.Start(RootPath(), request, failing));
                const SeamedRun failed = run.Finish();
                EXPECT_EQ(exitUtilityFailed, failed.exitCode) << failed.output;
                EXPECT_EQ(start, Dump());
                const std::string said = "command line first read with error mode ";
                const size_t at = failed.output.find(said);
                if (Utf8(when) == "construction") {
                    EXPECT_EQ(std::string::npos, at) << failed.output;
                    continue;
                }
                ASSERT_NE(std::string::npos, at) << failed.output;
                const unsigned long mode = std::strtoul(failed.output.c_str() + at + said.size(), nullptr, 10);
                EXPECT_EQ(silent, mode & silent) << failed.output;
            }
        }
    }
}

} // namespace
