#include "ZString.h"

#include <stdarg.h>
#include <stdio.h>

#include <algorithm>
#include <vector>

#include "PathFunctions.h"
#include "ProcessState.h"

ZString::ZString(const wchar_t* newText)
{
    if (newText)
        text = newText;
}

ZString::ZString(const char* ansiText)
{
    if (!ansiText)
        return;
    const int count = MultiByteToWideChar(CP_ACP, 0, ansiText, -1, nullptr, 0);
    if (count <= 0)
        return;
    std::vector<wchar_t> converted(static_cast<size_t>(count));
    if (MultiByteToWideChar(CP_ACP, 0, ansiText, -1, converted.data(), count) > 0)
        text = converted.data();
}

ZString::ZString(UINT stringId)
{
    LoadResourceString(stringId);
}

ZString& ZString::operator=(const ZString& other)
{
    text = other.text;
    return *this;
}

ZString& ZString::operator=(ZString&& other) noexcept
{
    text = std::move(other.text);
    return *this;
}

ZString& ZString::operator=(const wchar_t* newText)
{
    if (newText)
        text = newText;
    else
        text.clear();
    return *this;
}

ZString& ZString::operator+=(const ZString& tail)
{
    text += tail.text;
    return *this;
}

ZString& ZString::operator+=(const wchar_t* tail)
{
    if (tail)
        text += tail;
    return *this;
}

ZString& ZString::operator+=(wchar_t character)
{
    text += character;
    return *this;
}

wchar_t* ZString::GetWriteBuffer(int n)
{
    if (n == 0)
        n = GetLength();
    if (writeBuffer)
        return writeBuffer.get();
    if (n < 0)
        n = 0;

    const size_t size = static_cast<size_t>(n) + 2;
    writeBuffer.reset(new wchar_t[size]());
    // The two spare zeroed characters keep the text terminated even when a
    // Win32 function fills all n characters without a NUL of its own.
    const size_t copied = std::min(text.length(), static_cast<size_t>(n));
    std::copy_n(text.c_str(), copied, writeBuffer.get());
    return writeBuffer.get();
}

void ZString::CommitWriteBuffer()
{
    if (!writeBuffer)
        return;
    text = writeBuffer.get();
    writeBuffer.reset();
}

bool ZString::LoadResourceString(UINT id)
{
    constexpr int capacity = 10000;
    std::unique_ptr<wchar_t[]> loaded(new wchar_t[capacity]);
    loaded[0] = L'\0';
    if (LoadStringW(GetResourceHandle(), id, loaded.get(), capacity) <= 0)
        return false;
    text = loaded.get();
    return true;
}

ZString& ZString::Format(const wchar_t* format, ...)
{
    if (!format)
        throw 0;

    va_list arguments;
    va_start(arguments, format);
    // The Microsoft run-time's own functions: in them %s takes a wide string,
    // whatever the compiler's choice of printf for the standard names.
    // A format the run-time rejects counts -1: checked before the slack is
    // added, which would hide it.
    const int length = _vscwprintf(format, arguments);
    va_end(arguments);
    if (length < 0)
        throw 0;

    // Formatted into a buffer of its own: a write buffer already out may be
    // smaller than the text needs.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 10, L'\0');
    va_start(arguments, format);
    const int written = vswprintf_s(buffer.data(), buffer.size(), format, arguments);
    va_end(arguments);
    if (written < 0)
        throw 0;
    // A buffer still out is done with, or a later commit would bring back
    // the text it held in place of the formatted one.
    CommitWriteBuffer();
    text = buffer.data();
    return *this;
}

ZString& ZString::RemoveFileName()
{
    // The path written into a buffer still out is the one to cut; a later
    // commit would otherwise undo the cut.
    CommitWriteBuffer();
    // Cut in place rather than through a MAX_PATH buffer, so that a longer
    // path keeps its directory whole.
    text.erase(static_cast<size_t>(FindFileNamePart(text.c_str()) - text.c_str()));
    return *this;
}

ZString operator+(const ZString& head, const ZString& tail)
{
    ZString joined(head);
    joined += tail;
    return joined;
}

ZString operator+(const ZString& head, const wchar_t* tail)
{
    ZString joined(head);
    joined += tail;
    return joined;
}
