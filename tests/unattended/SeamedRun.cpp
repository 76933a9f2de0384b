#include "SeamedRun.h"

#include <windows.h>

#include <cstdlib>

#include "ChildProcess.h"

SeamedRun RunSeamed(const std::wstring& rootPath, const std::wstring& arguments, int endAt)
{
    // The child inherits them; no test of this program runs another meanwhile.
    SetEnvironmentVariableW(L"GLYPHASSOC_SEAM_ROOT", rootPath.c_str());
    SetEnvironmentVariableW(L"GLYPHASSOC_SEAM_END_AT", endAt > 0 ? std::to_wstring(endAt).c_str() : nullptr);

    const std::wstring program = ProgramFolder() + L"helper_seamed_glyphassoc.exe";
    SeamedRun run;
    run.exitCode = RunProgram(program, Quoted(program) + L" " + arguments, &run.output, 60000);

    SetEnvironmentVariableW(L"GLYPHASSOC_SEAM_ROOT", nullptr);
    SetEnvironmentVariableW(L"GLYPHASSOC_SEAM_END_AT", nullptr);

    const std::string said = "registry changes: ";
    const size_t at = run.output.find(said);
    if (at != std::string::npos) {
        const char* count = run.output.c_str() + at + said.size();
        char* end = nullptr;
        const long changes = std::strtol(count, &end, 10);
        if (end != count)
            run.changes = static_cast<int>(changes);
    }
    return run;
}
