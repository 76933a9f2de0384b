#pragma once

// The built program's resources, read field by field by the tests.

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

// Sequential reader of a resource's bytes that records an overrun instead
// of reading past the end.
class Reader {
public:
    Reader(const BYTE* data, size_t size) : data(data), size(size) {}

    template <typename T>
    T Read()
    {
        T value{};
        if (offset + sizeof(T) > size) {
            overrun = true;
            offset = size;
            return value;
        }
        std::memcpy(&value, data + offset, sizeof(T));
        offset += sizeof(T);
        return value;
    }
    // A NUL-terminated UTF-16 string.
    std::wstring String()
    {
        std::wstring text;
        for (wchar_t c; !overrun && (c = static_cast<wchar_t>(Read<WORD>())) != 0;)
            text += c;
        return text;
    }
    // A name or ordinal field: 0xFFFF and an ordinal, or a string. An
    // ordinal comes back as "#" and its decimal value.
    std::wstring NameOrOrdinal()
    {
        WORD first = Read<WORD>();
        if (first == 0xFFFF)
            return L"#" + std::to_wstring(Read<WORD>());
        if (first == 0)
            return std::wstring();
        return std::wstring(1, static_cast<wchar_t>(first)) + String();
    }
    void AlignTo(size_t alignment) { offset = std::min(size, (offset + alignment - 1) / alignment * alignment); }
    size_t Offset() const { return offset; }
    bool Overrun() const { return overrun; }

private:
    const BYTE* data;
    size_t size;
    size_t offset = 0;
    bool overrun = false;
};
