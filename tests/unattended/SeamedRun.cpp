#include "SeamedRun.h"

#include <cstdlib>

namespace {

// Runs are slow under emulation and on a loaded machine; a run that takes
// this long is stuck.
constexpr DWORD runTimeoutMs = 120000;

void SetNumber(const wchar_t* variable, long number)
{
    SetEnvironmentVariableW(variable, number > 0 ? std::to_wstring(number).c_str() : nullptr);
}

// The child inherits the environment; no test of this program starts
// another meanwhile.
void SetSteering(const std::wstring& rootPath, const SeamSteering& steering, const std::wstring& events)
{
    SetEnvironmentVariableW(L"GLYPHASSOC_SEAM_ROOT", rootPath.empty() ? nullptr : rootPath.c_str());
    SetNumber(L"GLYPHASSOC_SEAM_END_AT", steering.endAt);
    SetNumber(L"GLYPHASSOC_SEAM_PAUSE_AT", steering.pauseAt);
    SetNumber(L"GLYPHASSOC_SEAM_PAUSE_EACH", steering.pauseEach ? 1 : 0);
    SetNumber(L"GLYPHASSOC_SEAM_FAIL_AT", steering.failAt);
    SetNumber(L"GLYPHASSOC_SEAM_LOCK_WAIT", static_cast<long>(steering.lockWaitMs));
    SetEnvironmentVariableW(L"GLYPHASSOC_SEAM_ACCOUNT", steering.account);
    SetEnvironmentVariableW(L"GLYPHASSOC_SEAM_NAMESPACES", steering.namespacesMissing ? L"missing" : nullptr);
    SetEnvironmentVariableW(L"GLYPHASSOC_SEAM_FAILURE", steering.failure);
    SetEnvironmentVariableW(L"GLYPHASSOC_SEAM_FAIL_EARLY", steering.failEarly);
    SetEnvironmentVariableW(L"GLYPHASSOC_SEAM_DIALOG", steering.dialogFailure);
    SetNumber(L"GLYPHASSOC_SEAM_SWALLOW_CALLBACK_FAULTS", steering.swallowCallbackFaults ? 1 : 0);
    SetEnvironmentVariableW(L"GLYPHASSOC_SEAM_EVENTS", events.empty() ? nullptr : events.c_str());
    SetNumber(L"GLYPHASSOC_SEAM_FAIL_ALLOCATION", steering.failAllocation);
    SetNumber(L"GLYPHASSOC_SEAM_FAIL_ALLOCATIONS_FROM", steering.failAllocationsFrom);
}

std::wstring SeamedProgram()
{
    return ProgramFolder() + L"helper_seamed_glyphassoc.exe";
}

// The number the seam said after said; -1 when it did not say it.
long SaidNumber(const std::string& output, const std::string& said)
{
    const size_t at = output.find(said);
    if (at == std::string::npos)
        return -1;
    const char* count = output.c_str() + at + said.size();
    char* end = nullptr;
    const long number = std::strtol(count, &end, 10);
    return end != count ? number : -1;
}

void ReadChanges(SeamedRun& run)
{
    run.changes = static_cast<int>(SaidNumber(run.output, "registry changes: "));
    run.allocations = SaidNumber(run.output, "allocations: ");
}

// Each wait for the event takes one setting of it: the run pauses, and is
// let go on, once for each change.
HANDLE MakeEvent(const std::wstring& name)
{
    return CreateEventW(nullptr, FALSE, FALSE, name.c_str());
}

} // namespace

SeamedRun RunSeamed(const std::wstring& rootPath, const std::wstring& arguments, int endAt, const std::wstring& folder)
{
    SeamSteering steering;
    steering.endAt = endAt;
    return RunSeamed(rootPath, arguments, steering, folder);
}

SeamedRun RunSeamed(const std::wstring& rootPath, const std::wstring& arguments, const SeamSteering& steering,
                    const std::wstring& folder)
{
    SetSteering(rootPath, steering, std::wstring());
    const std::wstring program = folder.empty() ? SeamedProgram() : folder + L"helper_seamed_glyphassoc.exe";
    SeamedRun run;
    run.exitCode = RunProgram(program, Quoted(program) + L" " + arguments, &run.output, runTimeoutMs);
    SetSteering(std::wstring(), SeamSteering(), std::wstring());
    ReadChanges(run);
    return run;
}

SteeredRun::SteeredRun()
{
    static int counter = 0;
    events = L"Local\\glyphassoc-seam-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    paused = MakeEvent(events + L".paused");
    go = MakeEvent(events + L".go");
    waiting = MakeEvent(events + L".waiting");
}

SteeredRun::~SteeredRun()
{
    for (HANDLE event : {paused, go, waiting}) {
        if (event)
            CloseHandle(event);
    }
}

testing::AssertionResult SteeredRun::Start(const std::wstring& rootPath, const std::wstring& arguments,
                                           const SeamSteering& steering)
{
    if (!paused || !go || !waiting)
        return testing::AssertionFailure() << "CreateEventW failed with error " << GetLastError();
    SetSteering(rootPath, steering, events);
    const std::wstring program = SeamedProgram();
    testing::AssertionResult started = process.Start(program, Quoted(program) + L" " + arguments);
    SetSteering(std::wstring(), SeamSteering(), std::wstring());
    return started;
}

testing::AssertionResult SteeredRun::WaitFor(HANDLE event, const char* what)
{
    const HANDLE objects[] = {event, process.Handle()};
    switch (WaitForMultipleObjects(2, objects, FALSE, runTimeoutMs)) {
    case WAIT_OBJECT_0:
        return testing::AssertionSuccess();
    case WAIT_OBJECT_0 + 1:
        return testing::AssertionFailure() << "the run ended before it " << what << ":\n" << process.Output();
    default:
        return testing::AssertionFailure() << "the run neither " << what << " nor ended";
    }
}

testing::AssertionResult SteeredRun::Paused()
{
    return WaitFor(paused, "paused");
}

testing::AssertionResult SteeredRun::WaitingForTheMutex()
{
    return WaitFor(waiting, "waited for the association mutex");
}

void SteeredRun::GoOn()
{
    SetEvent(go);
}

HWND SteeredRun::WaitForWindow(const wchar_t* className, const wchar_t* caption) const
{
    const HWND window = process.WaitForWindow(className, caption, runTimeoutMs);
    // Found as soon as it is visible: wait until it waits for input.
    if (window)
        process.WaitUntilIdle(runTimeoutMs);
    return window;
}

void SteeredRun::Kill()
{
    TerminateProcess(process.Handle(), 0xDEAD);
    WaitForSingleObject(process.Handle(), runTimeoutMs);
}

SeamedRun SteeredRun::Finish()
{
    SeamedRun run;
    run.exitCode = process.WaitForExit(runTimeoutMs);
    run.output = process.Output();
    ReadChanges(run);
    return run;
}
