#include "ZCommandLine.h"

#include <windows.h>

#include "PathFunctions.h"

namespace {

// Arguments are cut after this many UTF-16 code units; options are not.
const int argumentLimit = MAX_PATH;

const wchar_t* SkipSpace(const wchar_t* position)
{
    while (*position && IsSpaceChar(*position))
        ++position;
    return position;
}

} // namespace

const wchar_t* SkipProgramName(const wchar_t* line)
{
    const wchar_t* position = line;
    if (*position == L'"') {
        ++position;
        while (*position && *position != L'"')
            ++position;
        if (*position == L'"')
            ++position;
    } else if (!IsSpaceChar(*position)) {
        while (*position && !IsSpaceChar(*position))
            ++position;
    }
    return SkipSpace(position);
}

bool IsSpaceChar(unsigned int character)
{
    return (character >= 0x09 && character <= 0x0D) || character == 0x20;
}

ZCommandLine::ZCommandLine(const wchar_t* commandLine)
{
    Parse(commandLine ? commandLine : SkipProgramName(GetCommandLineW()));
}

void ZCommandLine::Parse(const wchar_t* newText)
{
    if (!newText)
        return;
    // newText may point into our own text.
    const ZString copy(newText);
    text = copy;
    options.clear();
    arguments.clear();

    const wchar_t* position = SkipSpace(text.c_str());
    while (*position) {
        ZString token;
        if (*position == L'/' || *position == L'-') {
            ++position;
            if (!*position) {
                options.push_back(token);
                break;
            }
            // The first character is taken even when it is white space.
            do {
                token += *position++;
            } while (*position && !IsSpaceChar(*position));
            options.push_back(token);
        } else if (*position == L'"') {
            ++position;
            // The closing quote is looked for before the cut, so that an
            // argument of exactly the limit still consumes it and the quote
            // cannot open a new argument that swallows the rest of the line.
            for (int count = 0; *position; ++count) {
                if (*position == L'"') {
                    ++position;
                    break;
                }
                if (count == argumentLimit)
                    break;
                token += *position++;
            }
            arguments.push_back(token);
        } else {
            // An unquoted path with blanks arrives as one argument when the
            // whole rest of the line names an existing file.
            if (IsExistingFile(position)) {
                arguments.push_back(ZString(position));
                return;
            }
            for (int count = 0; *position && !IsSpaceChar(*position) && count < argumentLimit; ++count)
                token += *position++;
            arguments.push_back(token);
        }
        position = SkipSpace(position);
    }
}

ZString ZCommandLine::GetOption(int index) const
{
    // Negative indexes, taken as unsigned, are out of range too.
    if (static_cast<unsigned int>(index) >= options.size())
        throw 0;
    return options[static_cast<size_t>(index)];
}

ZString ZCommandLine::GetArgument(int index) const
{
    if (static_cast<unsigned int>(index) >= arguments.size())
        throw 0;
    return arguments[static_cast<size_t>(index)];
}
