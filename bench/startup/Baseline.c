/* The association dialog in plain Win32, without the framework and without
   the C++ library: what the utility's start-up costs at the least. It reads
   the three associations, shows them, and ends on OK or Cancel without
   writing anything. */
#include <windows.h>

#include "../../resources/resource.h"

static const struct {
    int box;
    const wchar_t* extension;
    const wchar_t* progId;
} fileTypes[] = {
    {IDC_ICO_BOX, L".ico", L"Glyphix4.Icon"},
    {IDC_CUR_BOX, L".cur", L"Glyphix4.Cursor"},
    {IDC_VTL_BOX, L".vtl", L"Glyphix4.VantleIcon"},
};

/* Code unit by code unit: lstrcmpW would compare by locale rules. */
static BOOL SameText(const wchar_t* a, const wchar_t* b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

/* "HWND:" in any letter case, A to Z only. */
static BOOL IsHwndOption(const wchar_t* text)
{
    static const wchar_t name[] = L"HWND:";
    int i;
    for (i = 0; i < 5; ++i) {
        wchar_t c = text[i];
        if (c >= L'a' && c <= L'z')
            c = (wchar_t)(c - L'a' + L'A');
        if (c != name[i])
            return FALSE;
    }
    return TRUE;
}

/* Read-only access: nothing here may change the registry. */
static BOOL IsAssociated(const wchar_t* extension, const wchar_t* progId)
{
    wchar_t value[1001 + 2] = {0};
    DWORD size = 1000 * sizeof(wchar_t);
    DWORD type = 0;
    HKEY key;
    LONG status;

    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, extension, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return FALSE;
    status = RegQueryValueExW(key, NULL, NULL, &type, (BYTE*)value, &size);
    RegCloseKey(key);
    /* The buffer is zeroed beyond what was read, so a value stored without
       its NUL still ends. The comparison is exact, letter case included. */
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return FALSE;
    return SameText(value, progId);
}

/* Centres over the reference window, or the primary screen when it is
   missing or hidden, kept inside the virtual screen. */
static void CenterOver(HWND window, HWND reference)
{
    RECT area, own;
    int x, y, width, height, left, top, boundsWidth, boundsHeight;

    if (!IsWindow(window) || IsIconic(window) || IsZoomed(window))
        return;
    if (reference && IsWindow(reference) && IsWindowVisible(reference)) {
        GetWindowRect(reference, &area);
    } else {
        SetRect(&area, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    }
    GetWindowRect(window, &own);
    width = own.right - own.left;
    height = own.bottom - own.top;
    x = area.left + (area.right - area.left - width) / 2;
    y = area.top + (area.bottom - area.top - height) / 2;
    if (GetSystemMetrics(SM_CXVIRTUALSCREEN) != 0) {
        left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        boundsWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
        boundsHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    } else {
        left = top = 0;
        boundsWidth = GetSystemMetrics(SM_CXFULLSCREEN);
        boundsHeight = GetSystemMetrics(SM_CYFULLSCREEN);
    }
    if (x >= left + boundsWidth - width)
        x = left + boundsWidth - width;
    if (y >= top + boundsHeight - height)
        y = top + boundsHeight - height;
    if (x <= left)
        x = left;
    if (y <= top)
        y = top;
    SetWindowPos(window, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | (IsWindowVisible(window) ? 0 : SWP_NOREDRAW));
}

static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    size_t i;

    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        for (i = 0; i < sizeof fileTypes / sizeof fileTypes[0]; ++i)
            CheckDlgButton(dialog, fileTypes[i].box,
                           IsAssociated(fileTypes[i].extension, fileTypes[i].progId) ? BST_CHECKED : BST_UNCHECKED);
        CenterOver(dialog, GetParent(dialog));
        return TRUE;
    case WM_COMMAND:
        if ((LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && HIWORD(wParam) == BN_CLICKED) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    }
    return FALSE;
}

/* The owner named by the last option "HWND:<decimal>" (after "/" or "-", in
   any letter case), read as atoi reads, clamped to 32 bits; null when it
   names no window. */
static HWND OwnerFromCommandLine(void)
{
    const wchar_t* p = GetCommandLineW();
    HWND owner = NULL;
    BOOL quoted = FALSE;

    /* The program name ends at the first blank outside quotes. */
    for (; *p && (quoted || (*p != L' ' && *p != L'\t')); ++p)
        if (*p == L'"')
            quoted = !quoted;
    for (;;) {
        const wchar_t* token;
        while (*p == L' ' || *p == L'\t')
            ++p;
        if (!*p)
            break;
        token = p;
        while (*p && *p != L' ' && *p != L'\t')
            ++p;
        if ((token[0] == L'/' || token[0] == L'-') && p - token >= 6 && IsHwndOption(token + 1)) {
            const wchar_t* digits = token + 6;
            long long value = 0;
            int sign = 1;
            if (*digits == L'+' || *digits == L'-')
                sign = *digits++ == L'-' ? -1 : 1;
            while (digits < p && *digits >= L'0' && *digits <= L'9' && value <= 0x80000000LL)
                value = value * 10 + (*digits++ - L'0');
            value *= sign;
            if (value > 0x7FFFFFFFLL)
                value = 0x7FFFFFFFLL;
            if (value < -0x80000000LL)
                value = -0x80000000LL;
            owner = (HWND)(LONG_PTR)(LONG)value;
            if (!IsWindow(owner))
                owner = NULL;
        }
    }
    return owner;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int show)
{
    (void)previous;
    (void)commandLine;
    (void)show;
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_MAIN), OwnerFromCommandLine(), DialogProc, 0);
    return 0;
}
