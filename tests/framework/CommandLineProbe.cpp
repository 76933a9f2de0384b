// Parses its own process command line and writes what it found, one line
// each: "text [...]", then "option [...]" and "argument [...]" in order.
#include <windows.h>

#include <string>

#include "ZApplication.h"
#include "ZCommandLine.h"

namespace {

// The whole line in UTF-8; tokens can be far longer than Say's buffer.
void WriteLine(const char* label, const ZString& value)
{
    std::string line = std::string(label) + " [";
    const int size = WideCharToMultiByte(CP_UTF8, 0, value.c_str(), value.GetLength(), nullptr, 0, nullptr, nullptr);
    if (size > 0) {
        std::string bytes(static_cast<size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, value.c_str(), value.GetLength(), &bytes[0], size, nullptr, nullptr);
        line += bytes;
    }
    line += "]\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

class CommandLineProbe : public ZApplication {
public:
    bool InitInstance() override
    {
        // Read the way the utility's start-up reads it.
        ZCommandLine commandLine(nullptr);
        WriteLine("text", commandLine.GetText());
        for (int i = 0; i < commandLine.GetOptionCount(); ++i)
            WriteLine("option", commandLine.GetOption(i));
        for (int i = 0; i < commandLine.GetArgumentCount(); ++i)
            WriteLine("argument", commandLine.GetArgument(i));
        return false;
    }
};

CommandLineProbe application;

} // namespace
