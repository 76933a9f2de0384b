// Which window the utility's "HWND:" options name.
#include <gtest/gtest.h>

#include <string>

#include "request/ParentWindowOption.h"
#include "TestPrinters.h"
#include "TestWindows.h"
#include "ZCommandLine.h"

namespace {

TEST(ParentWindowOptionTest, TheLastHwndOptionDecides)
{
    const HWND owner = NewPopup(L"owner");
    const HWND other = NewPopup(L"other");
    const HWND gone = NewPopup(L"gone");
    DestroyWindow(gone);
    const std::wstring o = HandleDecimal(owner);
    const std::wstring x = HandleDecimal(other);
    const std::wstring g = HandleDecimal(gone);
    // Beyond the 32-bit range, with the owner's handle in the low 32 bits
    // (a 64-bit conversion, or one that wraps, would find the owner there).
    const long long ownerValue = static_cast<long>(reinterpret_cast<LONG_PTR>(owner));
    const std::wstring above = std::to_wstring(0x100000000LL + ownerValue);
    const std::wstring below = std::to_wstring(ownerValue - 0x100000000LL);

    struct Case {
        std::wstring line;
        HWND expected;
    };
    const Case cases[] = {
        {L"/HWND:" + o, owner},
        {L"-HWND:" + o, owner},
        {L"/hwnd:" + o, owner},
        {L"-hWnD:" + o, owner},
        {L"HWND:" + o, nullptr},         // an argument, not an option
        {L"/HWND:" + o + L"xyz", owner}, // digits followed by other characters
        {L"/HWND: +" + o, nullptr},      // the option ends at the blank: no digits
        {L"/HWND:+" + o, owner},         // a sign is taken
        {L"/HWND:", nullptr},
        {L"/HWND:abc", nullptr},
        {L"/HWND:0", nullptr},
        {L"/HWND:" + g, nullptr},                 // a window that no longer exists
        {L"/HWND:99999999999999999999", nullptr}, // clamped to the largest 32-bit value
        {L"/HWND:" + above, nullptr},             // clamped, not wrapped
        {L"/HWND:" + below, nullptr},             // clamped to the smallest 32-bit value
        {L"/HWND:" + o + L" /HWND:" + g, nullptr},
        {L"/HWND:" + g + L" /HWND:" + o, owner},
        {L"/HWND:" + o + L" /HWND:" + x, other},
        {L"/HWNDX:" + o, nullptr},
        {L"/HWN:" + o, nullptr},
        {L"/x /HWND:" + o + L" file.txt", owner},
        {L"/\uff28WND:" + o, nullptr}, // a full-width H is no H
    };
    for (const Case& c : cases) {
        const ZCommandLine commandLine(c.line.c_str());
        EXPECT_EQ(c.expected, ParentWindowFromOptions(commandLine)) << Utf8(c.line);
    }
    DestroyWindow(owner);
    DestroyWindow(other);
}

} // namespace
