#pragma once

#include <vector>

#include "ZString.h"

// A command line split into options (tokens that begin with "-" or "/",
// kept without that character) and arguments (all other tokens).
class ZCommandLine {
public:
    // Parses commandLine; null parses the process command line without the
    // program name.
    explicit ZCommandLine(const wchar_t* commandLine);

    // Replaces the text and both lists by those of text; null changes nothing.
    void Parse(const wchar_t* text);

    int GetOptionCount() const { return static_cast<int>(options.size()); }
    // Throws 0 for an index outside the options.
    ZString GetOption(int index) const;

    int GetArgumentCount() const { return static_cast<int>(arguments.size()); }
    // Throws 0 for an index outside the arguments.
    ZString GetArgument(int index) const;

    // The text given to the last Parse.
    const ZString& GetText() const { return text; }

private:
    ZString text;
    std::vector<ZString> options;
    std::vector<ZString> arguments;
};

// The text of line behind the program name and the white space after it,
// which ZCommandLine (null) parses. A line that begins with white space has
// no program name to remove.
const wchar_t* SkipProgramName(const wchar_t* line);

// U+0009 to U+000D and the blank.
bool IsSpaceChar(unsigned int character);
