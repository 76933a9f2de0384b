// Measures the start-up of two dialog programs, run alternately in one warm
// Wine prefix: the time from process start to the dialog found on screen,
// and to process end after Cancel. Prints the medians and their ratio, each
// line marked with LABEL (the build measured); then, when given, the sizes of
// the two 32-bit executables and their ratio.
//
//   startup_driver LABEL RUNS PROGRAM BASELINE [PROGRAM32 BASELINE32]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

const wchar_t dialogCaption[] = L"\u95a2\u9023\u4ed8\u3051";
const DWORD timeoutMs = 20000;

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return value;
    }();
    return double(to.QuadPart - from.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

LARGE_INTEGER Now()
{
    LARGE_INTEGER value;
    QueryPerformanceCounter(&value);
    return value;
}

// The visible dialog of the process, or null.
HWND FindDialog(DWORD processId)
{
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, L"#32770", dialogCaption)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId && IsWindowVisible(window))
            return window;
    }
    return nullptr;
}

struct Timing {
    double toDialog;
    double toExit;
};

// One run; false (with the reason in error) when the program could not be
// started, showed no dialog, or did not end after Cancel.
bool RunOnce(const std::wstring& program, Timing& timing, std::string& error)
{
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};

    LARGE_INTEGER start = Now();
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        error = "cannot start it (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    CloseHandle(process.hThread);

    HWND dialog = nullptr;
    bool exited = false;
    while (!(dialog = FindDialog(process.dwProcessId))) {
        if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) {
            exited = true;
            break;
        }
        if (Milliseconds(start, Now()) > timeoutMs)
            break;
    }
    LARGE_INTEGER found = Now();
    bool ended = false;
    if (dialog) {
        // What a click on Cancel sends.
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        ended = WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0;
    }
    LARGE_INTEGER end = Now();
    if (!ended && !exited)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);

    if (!dialog) {
        error = exited ? "it ended without showing its dialog" : "no dialog within the time-out";
        return false;
    }
    if (!ended) {
        error = "it did not end after Cancel";
        return false;
    }
    timing = {Milliseconds(start, found), Milliseconds(start, end)};
    return true;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Subject {
    std::wstring program;
    std::vector<Timing> timings;
    std::string error;
};

std::string Narrow(const std::wstring& text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &result[0], size, nullptr, nullptr);
    return result;
}

std::string FileName(const std::wstring& path)
{
    size_t slash = path.find_last_of(L"\\/");
    return Narrow(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

// The size in bytes, or -1 when the file is missing.
long long FileSize(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 5 && argc != 7) {
        std::fputs("usage: startup_driver LABEL RUNS PROGRAM BASELINE [PROGRAM32 BASELINE32]\n", stderr);
        return 2;
    }
    const std::string label = Narrow(argv[1]);
    int runs = std::max(1, _wtoi(argv[2]));
    Subject subjects[2] = {{argv[3], {}, {}}, {argv[4], {}, {}}};

    // One run each to warm the prefix and the file cache, not counted; then
    // the two alternate, so that drift in the machine's load hits both alike.
    for (int round = -1; round < runs; ++round) {
        for (Subject& subject : subjects) {
            if (!subject.error.empty())
                continue;
            Timing timing;
            if (!RunOnce(subject.program, timing, subject.error))
                subject.timings.clear();
            else if (round >= 0)
                subject.timings.push_back(timing);
        }
    }

    bool complete = true;
    double medians[2] = {};
    for (int i = 0; i < 2; ++i) {
        const Subject& subject = subjects[i];
        if (!subject.error.empty()) {
            std::printf("startup %s %s: not measured: %s\n", label.c_str(), FileName(subject.program).c_str(),
                        subject.error.c_str());
            complete = false;
            continue;
        }
        std::vector<double> toDialog, toExit;
        for (const Timing& timing : subject.timings) {
            toDialog.push_back(timing.toDialog);
            toExit.push_back(timing.toExit);
        }
        medians[i] = Median(toDialog);
        std::printf(
            "startup %s %s: median %.1f ms to the dialog on screen, %.1f ms to the end after Cancel (%d runs)\n",
            label.c_str(), FileName(subject.program).c_str(), medians[i], Median(toExit), runs);
    }

    if (subjects[0].error.empty() && subjects[1].error.empty())
        std::printf("ratio startup %s glyphassoc/baseline: %.3f\n", label.c_str(), medians[0] / medians[1]);
    else
        std::printf("ratio startup %s glyphassoc/baseline: n/a\n", label.c_str());

    if (argc == 7) {
        long long sizes[2] = {FileSize(argv[5]), FileSize(argv[6])};
        for (int i = 0; i < 2; ++i) {
            if (sizes[i] < 0) {
                std::printf("size %s (32-bit): missing\n", Narrow(argv[5 + i]).c_str());
                complete = false;
            } else {
                std::printf("size %s (32-bit): %lld bytes\n", FileName(argv[5 + i]).c_str(), sizes[i]);
            }
        }
        if (sizes[0] > 0 && sizes[1] > 0)
            std::printf("ratio size glyphassoc/baseline: %.2f\n", double(sizes[0]) / double(sizes[1]));
        else
            std::printf("ratio size glyphassoc/baseline: n/a\n");
    }
    std::fflush(stdout);
    return complete ? 0 : 1;
}
