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

#include <memory>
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

// Windows has private namespaces: the run takes the lock in its own, then
// the older versions' mutex. Where the system lacks them (Wine 8), the older
// versions' mutex is the lock.
TEST_F(UnattendedRunTest, ARunTakesTheMachineWideLockAndFailsCriticalErrorsInsteadOfAsking)
{
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "without private namespaces" : "with private namespaces");
        Reset(Entries(state));
        SteeredRun run;
        SeamSteering steering;
        steering.namespacesMissing = missing;
        ASSERT_TRUE(run.Start(RootPath(), L"/RELEASE", steering));
        const SeamedRun end = run.Finish();
        EXPECT_EQ(0, end.exitCode) << end.output;
        const std::string older = Utf8(associationMutexName) + ", taken at once";
        EXPECT_TRUE(Says(end, "lock: " + (missing ? older : Utf8(associationLockName) + ", taken at once")))
            << end.output;
        EXPECT_EQ(!missing, Says(end, "older mutex: " + older)) << end.output;
        EXPECT_TRUE(Says(end, "] lock: taken at once\r\n")) << end.output;
        const std::string said = "error mode: ";
        const size_t at = end.output.find(said);
        ASSERT_NE(std::string::npos, at) << end.output;
        const unsigned long mode = std::strtoul(end.output.c_str() + at + said.size(), nullptr, 10);
        EXPECT_EQ(static_cast<unsigned long>(SEM_FAILCRITICALERRORS), mode & SEM_FAILCRITICALERRORS) << end.output;
    }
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

// An object of the older versions' mutex's name as another program made it
// and holds it: an older version's run, or a program that took the name
// first; an event where the mutex should be. Its security is kept where the
// seam reads it (SeamedMutex.h).
class HeldMutex {
public:
    HeldMutex(const std::wstring& rootPath, const wchar_t* security, bool event = false)
    {
        wchar_t scratchName[700];
        ScratchMutexName(associationMutexName, rootPath.c_str(), scratchName);
        Make(scratchName, security, event);
    }
    // The mutex name of the namespace alias bounded by boundary ("<name>:<SID>").
    HeldMutex(const std::wstring& rootPath, const wchar_t* security, const wchar_t* alias, const wchar_t* boundary,
              const wchar_t* name)
    {
        wchar_t scratchName[700];
        ScratchNamespaceName(alias, boundary, L"", L"", rootPath.c_str(), scratchName);
        space = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                   mutexSecurityChars * sizeof(wchar_t), scratchName);
        Keep(space, security);
        ScratchNamespaceName(alias, boundary, L"", name, rootPath.c_str(), scratchName);
        Make(scratchName, security, false);
    }
    ~HeldMutex()
    {
        Release();
        CloseHandle(kept);
        CloseHandle(mutex);
        if (space)
            CloseHandle(space);
    }
    HeldMutex(const HeldMutex&) = delete;
    HeldMutex& operator=(const HeldMutex&) = delete;

    bool IsHeld() const { return held && kept; }
    void Release()
    {
        if (held && !event)
            ReleaseMutex(mutex);
        held = false;
    }

private:
    void Make(const wchar_t* scratchName, const wchar_t* security, bool isEvent)
    {
        event = isEvent;
        mutex = event ? CreateEventW(nullptr, TRUE, FALSE, scratchName) : CreateMutexW(nullptr, TRUE, scratchName);
        held = mutex && GetLastError() != ERROR_ALREADY_EXISTS;
        wchar_t securityName[720];
        MutexSecurityName(scratchName, securityName);
        kept = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                  mutexSecurityChars * sizeof(wchar_t), securityName);
        Keep(kept, security);
    }
    static void Keep(HANDLE memory, const wchar_t* security)
    {
        if (auto* view = static_cast<wchar_t*>(MapViewOfFile(memory, FILE_MAP_WRITE, 0, 0, 0))) {
            lstrcpynW(view, security, mutexSecurityChars);
            UnmapViewOfFile(view);
        }
    }

    HANDLE mutex = nullptr;
    HANDLE kept = nullptr;
    HANDLE space = nullptr;
    bool held = false;
    bool event = false;
};

// The security kept for the object of that scratch name by the run that made it.
std::wstring KeptSecurity(const wchar_t* scratchName)
{
    wchar_t securityName[720];
    MutexSecurityName(scratchName, securityName);
    std::wstring security;
    for (const wchar_t* name : {static_cast<const wchar_t*>(securityName), scratchName}) {
        HANDLE kept = OpenFileMappingW(FILE_MAP_READ, FALSE, name);
        if (const auto* view = static_cast<const wchar_t*>(MapViewOfFile(kept, FILE_MAP_READ, 0, 0, 0))) {
            security = view;
            UnmapViewOfFile(view);
        }
        if (kept)
            CloseHandle(kept);
        if (!security.empty())
            break;
    }
    return security;
}

const wchar_t* const administratorsBoundary = L"Glyphix4:S-1-5-32-544";
const wchar_t* const userSid = L"S-1-5-21-1004336348-1177238915-682003330-1001";

// What a run's objects are kept with: the lock's namespace, the lock in it,
// and the older versions' mutex.
std::vector<std::wstring> KeptSecurities(const std::wstring& rootPath)
{
    wchar_t namespaceName[700];
    ScratchNamespaceName(associationNamespaceName, administratorsBoundary, L"", L"", rootPath.c_str(), namespaceName);
    wchar_t instance[16] = {};
    HANDLE space = OpenFileMappingW(FILE_MAP_READ, FALSE, namespaceName);
    if (const auto* view = static_cast<const wchar_t*>(MapViewOfFile(space, FILE_MAP_READ, 0, 0, 0))) {
        lstrcpynW(instance, view + namespaceInstanceAt, 16);
        UnmapViewOfFile(view);
    }
    if (space)
        CloseHandle(space);
    wchar_t lockName[700];
    ScratchNamespaceName(associationNamespaceName, administratorsBoundary, instance, L"FileAssociations",
                         rootPath.c_str(), lockName);
    wchar_t olderName[700];
    ScratchMutexName(associationMutexName, rootPath.c_str(), olderName);
    return {KeptSecurity(namespaceName), KeptSecurity(lockName), KeptSecurity(olderName)};
}

// SYSTEM (an installer's service) and an elevated administrator (a setup,
// or the dialog) change the types on one machine. On Windows the security
// of the objects decides whether one can open what the other made: Wine
// lets every opener in, and the seam shows Windows' answer.
TEST_F(UnattendedRunTest, LocalSystemAndAnAdministratorTakeTurnsWhicheverMadeTheLock)
{
    const struct {
        const wchar_t* holder;
        const wchar_t* waiter;
        bool namespacesMissing;
    } rows[] = {{L"system", L"administrator", false},
                {L"administrator", L"system", false},
                {L"system", L"administrator", true},
                {L"administrator", L"system", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(Utf8(row.holder) + " holds the lock, " + Utf8(row.waiter) + " waits" +
                     (row.namespacesMissing ? ", without private namespaces" : ""));
        Reset(Entries(state));
        SteeredRun first;
        SeamSteering held;
        held.pauseAt = 1;
        held.account = row.holder;
        held.namespacesMissing = row.namespacesMissing;
        ASSERT_TRUE(first.Start(RootPath(), L"/RELEASE", held));
        ASSERT_TRUE(first.Paused());
        // Only the two may open them, whoever made them.
        const std::wstring security =
            L"O:" + std::wstring(row.holder == std::wstring(L"system") ? L"SY" : L"BA") + L"D:P(A;;GA;;;SY)(A;;GA;;;BA)";
        const std::vector<std::wstring> expected = {row.namespacesMissing ? L"" : security,
                                                    row.namespacesMissing ? L"" : security, security};
        EXPECT_EQ(expected, KeptSecurities(RootPath()));

        SteeredRun second;
        SeamSteering waiting;
        waiting.account = row.waiter;
        waiting.namespacesMissing = row.namespacesMissing;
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

// The namespace lives as long as a run has a handle to it: the run that made
// it is killed while another waits in it, and a third run finds it there
// and waits for the second. A standard user's object of the older versions'
// name leaves the namespace's lock the only one.
TEST_F(UnattendedRunTest, TheLocksNamespaceOutlivesTheRunThatMadeIt)
{
    Reset(Entries(state));
    HeldMutex squatted(RootPath(), (L"O:" + std::wstring(userSid) + L"D:(A;;GA;;;WD)").c_str());
    ASSERT_TRUE(squatted.IsHeld());
    SteeredRun maker;
    SeamSteering held;
    held.pauseAt = 1;
    held.account = L"administrator";
    ASSERT_TRUE(maker.Start(RootPath(), L"/RELEASE", held));
    ASSERT_TRUE(maker.Paused());
    SteeredRun second;
    SeamSteering system;
    system.account = L"system";
    system.pauseAt = 1;
    ASSERT_TRUE(second.Start(RootPath(), L"/ASSOCIATE", system));
    ASSERT_TRUE(second.WaitingForTheMutex());
    maker.Kill();
    maker.Finish();
    ASSERT_TRUE(second.Paused());
    SteeredRun third;
    SeamSteering administrator;
    administrator.account = L"administrator";
    ASSERT_TRUE(third.Start(RootPath(), L"/RELEASE", administrator));
    ASSERT_TRUE(third.WaitingForTheMutex());
    second.GoOn();
    const SeamedRun secondEnd = second.Finish();
    EXPECT_EQ(0, secondEnd.exitCode) << secondEnd.output;
    EXPECT_TRUE(Says(secondEnd, "] lock: found abandoned, taken after ")) << secondEnd.output;
    const SeamedRun thirdEnd = third.Finish();
    EXPECT_EQ(0, thirdEnd.exitCode) << thirdEnd.output;
    EXPECT_TRUE(Says(thirdEnd, "] lock: taken after ")) << thirdEnd.output;
    CheckWhole(Root(), state, Dump());
}

// A run of an older version as LocalSystem made the older versions' mutex
// with that account's default security, which grants the Administrators only
// reading and waiting: an administrator's run asks for no more, and takes
// its turn after it.
TEST_F(UnattendedRunTest, AnAdministratorTakesItsTurnOnTheMutexThatLocalSystemMadeWithItsDefaults)
{
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "without private namespaces" : "with private namespaces");
        Reset(Entries(state));
        HeldMutex older(RootPath(), L"O:SYD:(A;;GA;;;SY)(A;;GRGX;;;BA)");
        ASSERT_TRUE(older.IsHeld());
        SteeredRun run;
        SeamSteering administrator;
        administrator.account = L"administrator";
        administrator.namespacesMissing = missing;
        ASSERT_TRUE(run.Start(RootPath(), L"/ASSOCIATE", administrator));
        ASSERT_TRUE(run.WaitingForTheMutex());
        older.Release();
        const SeamedRun end = run.Finish();
        EXPECT_EQ(0, end.exitCode) << end.output;
        EXPECT_TRUE(Says(end, "] lock: taken after ")) << end.output;
    }
}

// A standard user can make an object of the older versions' name in the
// Global namespace before any run does, and a private namespace of the
// lock's name bounded by their own SID, with a mutex of the lock's name in
// it. Neither holds up a run: the run never waits for them, takes the lock
// in its own namespace, and does its work. Where the system lacks private
// namespaces (Wine 8, where every process is the one account), the older
// versions' mutex is the lock, and one that a user made is refused: the run
// ends at once with 1, changing nothing, and says why.
TEST_F(UnattendedRunTest, AStandardUsersObjectOfTheLocksNamesHoldsUpNoRun)
{
    const std::wstring userSecurity = L"O:" + std::wstring(userSid) + L"D:(A;;GA;;;" + userSid + L")";
    const std::wstring userBoundary = L"Glyphix4:" + std::wstring(userSid);
    const struct {
        const char* name;
        std::wstring security;
        bool event;
        bool inUserNamespace;
        const char* lineWithout; // without private namespaces
    } rows[] = {
        {"the older name open to everyone", L"O:" + std::wstring(userSid) + L"D:(A;;GA;;;WD)", false, false,
         "] lock: made by an untrusted account; nothing was changed\r\n"},
        {"the older name with the program's own security",
         L"O:" + std::wstring(userSid) + L"D:P(A;;GA;;;SY)(A;;GA;;;BA)", false, false,
         "] lock: made by an untrusted account; nothing was changed\r\n"},
        {"the older name shut to the administrators", userSecurity, false, false, "] lock: cannot be taken (error 5: "},
        {"an event of the older name", userSecurity, true, false, "] lock: cannot be taken (error 6: "},
        {"the lock's name in a namespace of the user's boundary", userSecurity, false, true, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Reset(Entries(state));
        const std::string before = Dump();
        std::unique_ptr<HeldMutex> squatted;
        if (row.inUserNamespace)
            squatted = std::make_unique<HeldMutex>(RootPath(), row.security.c_str(), associationNamespaceName,
                                                   userBoundary.c_str(), L"FileAssociations");
        else
            squatted = std::make_unique<HeldMutex>(RootPath(), row.security.c_str(), row.event);
        ASSERT_TRUE(squatted->IsHeld());
        for (const bool missing : {false, true}) {
            if (missing && !row.lineWithout)
                continue;
            for (const wchar_t* account : {L"administrator", L"system"}) {
                SCOPED_TRACE(Utf8(account) + (missing ? ", without private namespaces" : ""));
                Reset(Entries(state));
                SteeredRun run;
                SeamSteering steering;
                steering.account = account;
                steering.namespacesMissing = missing;
                ASSERT_TRUE(run.Start(RootPath(), L"/RELEASE", steering));
                EXPECT_FALSE(run.WaitingForTheMutex());
                const SeamedRun end = run.Finish();
                if (missing) {
                    EXPECT_EQ(exitSomeTypeNotDone, end.exitCode) << end.output;
                    EXPECT_TRUE(Says(end, row.lineWithout)) << end.output;
                    EXPECT_FALSE(Says(end, "passed by")) << end.output;
                    EXPECT_TRUE(Says(end, "registry changes: 0")) << end.output;
                    EXPECT_EQ(before, Dump());
                    continue;
                }
                EXPECT_EQ(0, end.exitCode) << end.output;
                EXPECT_TRUE(Says(end, "] lock: taken at once\r\n")) << end.output;
                EXPECT_EQ(!row.inUserNamespace,
                          Says(end, "] lock: " + Utf8(associationMutexName) + " is another program's; passed by\r\n"))
                    << end.output;
                CheckWhole(Root(), state, Dump());
                EXPECT_NE(before, Dump()) << "nothing released";
            }
        }
    }
}

// No standard user can make the lock's namespace, and the namespace's own
// security keeps one out of the namespace that a run made.
TEST_F(UnattendedRunTest, AStandardUserCanNeitherMakeNorEnterTheLocksNamespace)
{
    Reset(Entries(state));
    SeamSteering user;
    user.account = L"user";
    {
        SteeredRun alone;
        ASSERT_TRUE(alone.Start(RootPath(), L"/ASSOCIATE", user));
        const SeamedRun end = alone.Finish();
        EXPECT_EQ(exitSomeTypeNotDone, end.exitCode) << end.output;
        EXPECT_TRUE(Says(end, "] lock: cannot be taken (error 5: ")) << end.output;
    }
    SteeredRun first;
    SeamSteering held;
    held.pauseAt = 1;
    held.account = L"administrator";
    ASSERT_TRUE(first.Start(RootPath(), L"/RELEASE", held));
    ASSERT_TRUE(first.Paused());
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "without private namespaces" : "with private namespaces");
        SteeredRun second;
        user.namespacesMissing = missing;
        ASSERT_TRUE(second.Start(RootPath(), L"/ASSOCIATE", user));
        EXPECT_FALSE(second.WaitingForTheMutex());
        const SeamedRun secondEnd = second.Finish();
        EXPECT_EQ(exitSomeTypeNotDone, secondEnd.exitCode) << secondEnd.output;
        EXPECT_TRUE(Says(secondEnd, "] lock: cannot be taken (error 5: ")) << secondEnd.output;
    }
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
