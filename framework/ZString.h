#pragma once

#include <windows.h>

#include <memory>
#include <string>

// UTF-16 text with one owned write buffer, through which Win32 functions that
// fill a fixed-size array write into the string.
class ZString {
public:
    ZString() = default;
    // A null pointer gives the empty string.
    ZString(const wchar_t* text);
    // Converted from the system ANSI code page; a null pointer gives the empty string.
    explicit ZString(const char* ansiText);
    // The string resource stringId of the resource module, or empty when it is missing.
    explicit ZString(UINT stringId);
    // Copies carry the text only, never a write buffer.
    ZString(const ZString& other) : text(other.text) {}
    ZString(ZString&& other) noexcept : text(std::move(other.text)) {}
    ZString& operator=(const ZString& other);
    ZString& operator=(ZString&& other) noexcept;
    ZString& operator=(const wchar_t* newText);
    ~ZString() = default;

    ZString& operator+=(const ZString& tail);
    ZString& operator+=(const wchar_t* tail);
    ZString& operator+=(wchar_t character);

    // Exact comparison: code unit by code unit, length included.
    bool operator==(const ZString& other) const { return text == other.text; }
    bool operator!=(const ZString& other) const { return text != other.text; }
    bool operator==(const wchar_t* other) const { return text == (other ? other : L""); }
    bool operator!=(const wchar_t* other) const { return !(*this == other); }

    int GetLength() const { return static_cast<int>(text.length()); }
    bool IsEmpty() const { return text.empty(); }
    const wchar_t* c_str() const { return text.c_str(); }
    wchar_t operator[](int index) const { return text[static_cast<size_t>(index)]; }

    // An array of at least n + 2 characters that starts with the first n
    // characters of the text and is zero behind them (n == 0: the length).
    // While a buffer is out, a second call returns it unchanged.
    wchar_t* GetWriteBuffer(int n);
    // Takes the buffer's text up to its first NUL and frees the buffer.
    void CommitWriteBuffer();

    // Loads string resource id of the resource module; false leaves the text as it was.
    bool LoadResourceString(UINT id);
    // printf-style formatting by the C run-time, where %s takes a wide string.
    // Throws 0 for a null format and for one the run-time cannot format.
    ZString& Format(const wchar_t* format, ...);
    // Cuts the text after its last backslash (the backslash stays).
    ZString& RemoveFileName();

private:
    std::wstring text;
    std::unique_ptr<wchar_t[]> writeBuffer;
};

ZString operator+(const ZString& head, const ZString& tail);
ZString operator+(const ZString& head, const wchar_t* tail);
