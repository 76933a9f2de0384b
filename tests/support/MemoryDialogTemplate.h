#pragma once

#include <windows.h>

#include <vector>

// A classic in-memory template without a font, with OK and Cancel buttons.
class MemoryTemplate {
public:
    MemoryTemplate()
    {
        Header(WS_POPUP | WS_CAPTION, 2, L"Memory dialog");
        Button(IDOK, L"OK", BS_DEFPUSHBUTTON, 10);
        Button(IDCANCEL, L"Cancel", BS_PUSHBUTTON, 70);
    }
    const void* Data() const { return words.data(); }

private:
    void Text(const wchar_t* text)
    {
        while (*text)
            words.push_back(static_cast<WORD>(*text++));
        words.push_back(0);
    }
    void AlignToDword()
    {
        if (words.size() % 2)
            words.push_back(0);
    }
    void Dword(DWORD value)
    {
        words.push_back(LOWORD(value));
        words.push_back(HIWORD(value));
    }
    void Header(DWORD style, WORD count, const wchar_t* caption)
    {
        Dword(style);
        Dword(0);
        words.insert(words.end(), {count, 0, 0, 140, 60});
        words.push_back(0); // no menu
        words.push_back(0); // the dialog class
        Text(caption);
    }
    void Button(WORD id, const wchar_t* text, DWORD kind, short x)
    {
        AlignToDword();
        Dword(WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind);
        Dword(0);
        words.insert(words.end(), {static_cast<WORD>(x), 40, 50, 14, id});
        words.insert(words.end(), {0xFFFF, 0x0080});
        Text(text);
        words.push_back(0); // no creation data
    }

    std::vector<WORD> words;
};
