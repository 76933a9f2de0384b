// Messages per second sent with SendMessageW to three windows of one class:
//   a  the class procedure alone, a plain function;
//   b  the same, subclassed by a plain function that passes everything on
//      with CallWindowProcW;
//   c  the same, bound to a ZWnd that overrides no handler.
// c against b is the framework's own cost on top of a subclass chain. The
// three take turns in every round, so that a slower moment of a shared
// machine falls on all of them; each figure is the median of the rounds.
//   dispatch_bench [rounds [messages per round]]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ZApplication.h"
#include "window/ZWnd.h"

namespace {

// A count given on the command line: at least 1, and the fallback when the
// text is not a whole number (a long is an int on Windows; strtol clamps).
int CountArgument(const char* text, int fallback)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0')
        return fallback;
    return static_cast<int>(std::max(1L, value));
}

class BenchApplication : public ZApplication {
public:
    bool InitInstance() override { return true; }
};

// The framework's tables and module handles, as in any program on it.
BenchApplication application;

LRESULT CALLBACK PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

WNDPROC subclassedProcedure = nullptr;

LRESULT CALLBACK PassingOnProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(subclassedProcedure, window, message, wParam, lParam);
}

HWND CreatePlainWindow()
{
    return CreateWindowExW(0, L"DispatchBench", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

double NanosecondsPerMessage(HWND window, UINT message, WPARAM wParam, int count)
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (int i = 0; i < count; ++i)
        SendMessageW(window, message, wParam, 0);
    QueryPerformanceCounter(&end);
    return static_cast<double>(end.QuadPart - start.QuadPart) * 1e9 / static_cast<double>(frequency.QuadPart) / count;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Message {
    UINT number;
    WPARAM wParam;
    const char* name;
};

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? CountArgument(argv[1], 21) : 21;
    const int count = argc > 2 ? CountArgument(argv[2], 100000) : 100000;

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = PlainProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"DispatchBench";
    if (!RegisterClassW(&windowClass)) {
        std::fprintf(stderr, "dispatch: cannot register the window class\n");
        return 1;
    }

    const HWND plain = CreatePlainWindow();
    const HWND subclassed = CreatePlainWindow();
    const HWND bound = CreatePlainWindow();
    if (!plain || !subclassed || !bound) {
        std::fprintf(stderr, "dispatch: cannot create the windows\n");
        return 1;
    }
    subclassedProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(subclassed, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PassingOnProcedure)));
    ZWnd object;
    if (!object.Attach(bound) || !object.Subclass()) {
        std::fprintf(stderr, "dispatch: cannot bind the window object\n");
        return 1;
    }

    const HWND windows[3] = {plain, subclassed, bound};
    const char* const labels[3] = {"a plain procedure", "b raw subclass", "c ZWnd"};
    // WM_USER has no row in the dispatcher's table; WM_COMMAND has one, and
    // with OnCommand left as it is it goes on to default processing too.
    const Message messages[2] = {{WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), "WM_COMMAND"}, {WM_USER, 0, "WM_USER"}};

    // Warm-up: code and data paged in, the window procedures' thunks made.
    for (const Message& message : messages) {
        for (const HWND window : windows)
            NanosecondsPerMessage(window, message.number, message.wParam, count / 10 + 1);
    }

    std::vector<double> samples[2][3];
    for (int round = 0; round < rounds; ++round) {
        for (int m = 0; m < 2; ++m) {
            for (int turn = 0; turn < 3; ++turn) {
                const int v = (round + turn) % 3;
                samples[m][v].push_back(
                    NanosecondsPerMessage(windows[v], messages[m].number, messages[m].wParam, count));
            }
        }
    }

    std::printf("dispatch: SendMessageW, median of %d rounds of %d messages to each window\n", rounds, count);
    double median[2][3];
    for (int m = 0; m < 2; ++m) {
        for (int v = 0; v < 3; ++v) {
            median[m][v] = Median(samples[m][v]);
            std::printf("%-10s %-18s %9.0f messages/s  %7.1f ns each\n", messages[m].name, labels[v],
                        1e9 / median[m][v], median[m][v]);
        }
    }
    // Cost ratios: time per message of c over that of b or a.
    for (int m = 0; m < 2; ++m) {
        std::printf("ratio c/b %s: %.2f\n", messages[m].name, median[m][2] / median[m][1]);
        std::printf("ratio c/a %s: %.2f\n", messages[m].name, median[m][2] / median[m][0]);
    }

    object.Detach();
    DestroyWindow(bound);
    DestroyWindow(subclassed);
    DestroyWindow(plain);
    return 0;
}
