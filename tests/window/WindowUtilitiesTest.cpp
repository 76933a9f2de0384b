// Moving and centring windows against the screen metrics the system
// reports, and the help file of a window.
#include <gtest/gtest.h>

#include <string>

#include "ProcessState.h"
#include "TestPrinters.h"
#include "WindowTestSupport.h"
#include "ZApplication.h"
#include "window/WindowUtilities.h"
#include "window/ZWnd.h"

namespace {

// What the centring depends on, read from the system and from the windows.
struct Geometry {
    int screenWidth;
    int screenHeight;
    RECT bounds; // the virtual screen, or the full-screen area when there is none
    int width;   // of the window being centred
    int height;
};

// Call this after the window has its final size, since the expected positions are calculated from
// the width and height read here.
Geometry ReadGeometry(HWND window)
{
    Geometry g = {};
    g.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    g.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // The virtual screen can start at negative coordinates: with left -1920 and width 3840, right
    // becomes 1920. In the other branch left and top keep the 0 from the initialiser.
    if (GetSystemMetrics(SM_CXVIRTUALSCREEN) != 0) {
        g.bounds.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        g.bounds.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        g.bounds.right = g.bounds.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
        g.bounds.bottom = g.bounds.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    } else {
        g.bounds.right = GetSystemMetrics(SM_CXFULLSCREEN);
        g.bounds.bottom = GetSystemMetrics(SM_CYFULLSCREEN);
    }
    RECT rect = {};
    GetWindowRect(window, &rect);
    g.width = rect.right - rect.left;
    g.height = rect.bottom - rect.top;
    return g;
}

// Uses the primary screen, whose origin is 0,0, and not the bounds. A 200 by 100 window on a 1920
// by 1080 screen belongs at 860,490.
POINT ScreenCentre(const Geometry& g)
{
    return {(g.screenWidth - g.width) / 2, (g.screenHeight - g.height) / 2};
}

// Says which handle a case passes as reference. None and Owner both start from null, but Owner
// also makes the reference window the owner of the window being centred.
enum class Reference { None, Visible, Hidden, NotAWindow, Owner };

struct CentringCase {
    const char* name;
    SIZE window;
    Reference reference;
    // Functions rather than fixed values, because the edge cases depend on screen bounds known
    // only at run time. The lambdas in the table capture nothing, so they convert to these
    // pointers.
    RECT (*place)(const Geometry&); // the reference window's rectangle
    POINT (*expected)(const Geometry&);
};

// For cases where the reference window must have no influence. Centring a 200 by 100 window on
// this rectangle would give 200,200, so a result that wrongly followed it differs from the usual
// screen centre.
RECT Nowhere(const Geometry&)
{
    return {100, 100, 500, 400};
}

const CentringCase centringCases[] = {
    {"no reference: the primary screen", {200, 100}, Reference::None, Nowhere, ScreenCentre},
    {"visible reference",
     {200, 100},
     Reference::Visible,
     [](const Geometry&) {
         return RECT{100, 100, 500, 400};
     },
     [](const Geometry&) {
         // The reference is 400 by 300, so x is 100 + (400 - 200) / 2 = 200 and y is 100 + (300 -
         // 100) / 2 = 200.
         return POINT{200, 200};
     }},
    {"owner taken as reference",
     {200, 100},
     Reference::Owner,
     [](const Geometry&) {
         return RECT{100, 100, 500, 400};
     },
     [](const Geometry&) {
         return POINT{200, 200};
     }},
    // (99 - 200) / 2 is -50: the division truncates toward zero.
    {"reference 101 pixels narrower",
     {200, 100},
     Reference::Visible,
     [](const Geometry&) {
         return RECT{300, 200, 399, 300};
     },
     [](const Geometry&) {
         return POINT{250, 200};
     }},
    {"reference 101 pixels lower",
     {100, 200},
     Reference::Visible,
     [](const Geometry&) {
         return RECT{300, 200, 400, 299};
     },
     [](const Geometry&) {
         // The same truncation vertically: the reference is 99 high, so y is 200 + (99 - 200) / 2
         // = 150, where rounding down would give 149.
         return POINT{300, 150};
     }},
    {"clamped at the right edge",
     {300, 100},
     Reference::Visible,
     [](const Geometry& g) {
         return RECT{g.bounds.right - 100, 100, g.bounds.right + 100, 300};
     },
     [](const Geometry& g) {
         // Unclamped, x would be right - 100 + (200 - 300) / 2 = right - 150, leaving half of the
         // 300 pixels outside; the clamp moves it back to right - 300.
         return POINT{g.bounds.right - g.width, 150};
     }},
    {"clamped at the bottom edge",
     {100, 200},
     Reference::Visible,
     [](const Geometry& g) {
         return RECT{100, g.bounds.bottom - 50, 300, g.bounds.bottom + 150};
     },
     [](const Geometry& g) {
         return POINT{150, g.bounds.bottom - g.height};
     }},
    {"clamped at the left edge",
     {100, 100},
     Reference::Visible,
     [](const Geometry& g) {
         return RECT{g.bounds.left - 300, 100, g.bounds.left - 100, 300};
     },
     [](const Geometry& g) {
         // Centring alone would give left - 300 + (200 - 100) / 2 = left - 250, so x is raised to
         // the left bound while y stays centred at 150.
         return POINT{g.bounds.left, 150};
     }},
    {"clamped at the top edge",
     {100, 100},
     Reference::Visible,
     [](const Geometry& g) {
         return RECT{100, g.bounds.top - 300, 300, g.bounds.top - 100};
     },
     [](const Geometry& g) {
         return POINT{150, g.bounds.top};
     }},
    {"larger than the bounds",
     {4000, 3000},
     Reference::None,
     Nowhere,
     [](const Geometry& g) {
         // A window that exceeds the bounds cannot satisfy both edges. The left and top limits
         // must win over the right and bottom ones, which keeps the window's upper left corner in
         // view.
         return POINT{g.bounds.left, g.bounds.top};
     }},
    {"hidden reference: the primary screen", {200, 100}, Reference::Hidden, Nowhere, ScreenCentre},
    {"reference that is no window: the primary screen", {200, 100}, Reference::NotAWindow, Nowhere, ScreenCentre},
};

TEST(WindowUtilitiesTest, CentringTable)
{
    for (const CentringCase& c : centringCases) {
        SCOPED_TRACE(c.name);
        ScopedWindow referenceWindow(CreateTarget(c.reference == Reference::Hidden ? WS_POPUP : WS_POPUP | WS_VISIBLE));
        // Declared after the reference window and therefore destroyed before it, so an owned
        // window goes before its owner.
        ScopedWindow window(CreateTarget(WS_POPUP, c.reference == Reference::Owner ? referenceWindow.Get() : nullptr));
        ASSERT_NE(nullptr, window.Get());
        // The size must be set before ReadGeometry, and the odd position 3,4 makes it visible
        // whether the window was moved later.
        ASSERT_TRUE(SetWindowPos(window.Get(), nullptr, 3, 4, c.window.cx, c.window.cy, SWP_NOZORDER));
        const Geometry g = ReadGeometry(window.Get());
        const RECT place = c.place(g);
        ASSERT_TRUE(SetWindowPos(referenceWindow.Get(), nullptr, place.left, place.top, place.right - place.left,
                                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE));
        HWND reference = nullptr;
        switch (c.reference) {
        case Reference::Visible:
        case Reference::Hidden:
            reference = referenceWindow.Get();
            break;
        case Reference::NotAWindow:
            reference = NotAWindow();
            break;
        case Reference::None:
        case Reference::Owner:
            break;
        }
        const POINT expected = c.expected(g);
        // CenterWindow takes a null reference as the parent (for a popup, its owner).
        HWND memberReference = reference;
        // GetCenteredPosition is handed the owner explicitly, while memberReference stays null so
        // that CenterWindow has to find the owner itself.
        if (c.reference == Reference::Owner) {
            ASSERT_EQ(referenceWindow.Get(), GetParent(window.Get()));
            reference = referenceWindow.Get();
        }

        // An implausible start value, so an output that was never written shows up as a mismatch.
        int x = -12345;
        int y = -12345;
        EXPECT_EQ(1, GetCenteredPosition(window.Get(), reference, &x, &y));
        EXPECT_EQ(expected.x, x);
        EXPECT_EQ(expected.y, y);

        ZWnd object;
        ASSERT_TRUE(object.Attach(window.Get()));
        EXPECT_NE(0, object.CenterWindow(memberReference));
        RECT moved = {};
        GetWindowRect(window.Get(), &moved);
        EXPECT_EQ(expected.x, moved.left);
        EXPECT_EQ(expected.y, moved.top);
        EXPECT_EQ(g.width, moved.right - moved.left) << "the size stays";
        EXPECT_EQ(g.height, moved.bottom - moved.top);
    }
}

// All three entry points must return 0 for such a window, and neither the output variables nor the
// window's rectangle may change.
TEST(WindowUtilitiesTest, MinimisedMaximisedOrMissingWindowsStayWhereTheyAre)
{
    struct Case {
        const char* name;
        int show; // ShowWindow command, or -1 for a handle that is no window
    };
    const Case cases[] = {{"minimised", SW_MINIMIZE}, {"maximised", SW_MAXIMIZE}, {"no window", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedWindow window(CreateTarget(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        HWND subject = NotAWindow();
        if (c.show >= 0) {
            subject = window.Get();
            ShowWindow(subject, c.show);
            ASSERT_TRUE(c.show == SW_MINIMIZE ? IsIconic(subject) : IsZoomed(subject));
        }
        // For the handle that is no window, both GetWindowRect calls fail and both rectangles stay
        // zero, so the final comparison matters only for the two real windows.
        RECT before = {};
        GetWindowRect(subject, &before);

        int x = -12345;
        int y = -12345;
        EXPECT_EQ(0, GetCenteredPosition(subject, nullptr, &x, &y));
        EXPECT_EQ(-12345, x) << "nothing stored";
        EXPECT_EQ(-12345, y);
        EXPECT_EQ(0, CenterWindowOver(subject, nullptr));
        ZWnd object;
        // The result of Attach is not checked, because CenterWindow has to return 0 whether or not
        // the object took the handle.
        object.Attach(subject);
        EXPECT_EQ(0, object.CenterWindow(nullptr));

        RECT after = {};
        GetWindowRect(subject, &after);
        EXPECT_TRUE(EqualRect(&before, &after));
    }
}

// A hidden window is moved without redrawing; neither kind changes size or Z order.
TEST(WindowUtilitiesTest, HiddenWindowMovesWithoutRedraw)
{
    class PositionProbe : public ZWnd {
    public:
        UINT flags = 0;
        int moves = 0;
        void OnWindowPosChanging(WINDOWPOS* position) override
        {
            // Taken before the base handler runs, since that handler receives the same structure
            // and could alter it.
            flags = position->flags;
            ++moves;
            ZWnd::OnWindowPosChanging(position);
        }
    };
    for (const bool visible : {false, true}) {
        SCOPED_TRACE(visible ? "visible" : "hidden");
        ScopedWindow window(CreateTarget(visible ? WS_POPUP | WS_VISIBLE : WS_POPUP));
        PositionProbe object;
        ASSERT_TRUE(object.Attach(window.Get()));
        // Attach alone would not bring messages to the probe: the target class has its own plain
        // procedure, so the window must be subclassed for OnWindowPosChanging to be called.
        ASSERT_TRUE(object.Subclass());

        EXPECT_NE(0, CenterWindowOver(window.Get(), nullptr));

        // Exactly one position change is expected, which also ensures that the recorded flags
        // belong to the centring call.
        ASSERT_EQ(1, object.moves);
        EXPECT_EQ(UINT(SWP_NOSIZE | SWP_NOZORDER), object.flags & (SWP_NOSIZE | SWP_NOZORDER)) << Hex(object.flags);
        EXPECT_EQ(visible ? 0u : UINT(SWP_NOREDRAW), object.flags & SWP_NOREDRAW) << Hex(object.flags);
        // Releases the window while both still exist; at the end of the scope the probe is
        // destroyed before ScopedWindow destroys the window.
        object.Detach();
    }
}

TEST(WindowUtilitiesTest, MoveWindowInBothForms)
{
    ScopedWindow window(CreateTarget());
    ZWnd object;
    ASSERT_TRUE(object.Attach(window.Get()));
    struct Case {
        RECT rect;
        bool asRect;
    };
    // The second rectangle starts at a negative x. Its four-number form passes width 70 - (-30) =
    // 100 and height 305 - 5 = 300, so confusing right with width would show.
    const Case cases[] = {{{10, 20, 110, 70}, true}, {{-30, 5, 70, 305}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asRect ? "RECT form" : "four-number form");
        EXPECT_TRUE(c.asRect ? object.MoveWindow(c.rect, true)
                             : object.MoveWindow(c.rect.left, c.rect.top, c.rect.right - c.rect.left,
                                                 c.rect.bottom - c.rect.top, false));
        RECT moved = {};
        GetWindowRect(window.Get(), &moved);
        EXPECT_TRUE(EqualRect(&c.rect, &moved))
            << moved.left << "," << moved.top << "," << moved.right << "," << moved.bottom;
    }
    // An object with no window attached must report failure.
    ZWnd empty;
    EXPECT_FALSE(empty.MoveWindow(0, 0, 10, 10, true));
}

TEST(WindowUtilitiesTest, WinHelpPassesCommandDataAndTheApplicationsHelpFile)
{
    if (!RunningOnWine())
        GTEST_SKIP() << "the help program's side is Wine's (see HelpListener)";
    // Has to exist before WinHelp is called, because its window is the one that receives the
    // request.
    HelpListener help;
    ASSERT_TRUE(help.IsListening());
    ScopedWindow window(CreateTarget());
    ZWnd object;
    ASSERT_TRUE(object.Attach(window.Get()));
    const std::string helpFile = Utf8(GetApplication()->GetHelpFile().c_str());
    EXPECT_EQ("window_tests.hlp", helpFile);

    struct Case {
        ULONG_PTR data;
        UINT command;
    };
    // The 7 shows that data is passed through, and the zero cases that the command arrives without
    // it. The help file is expected with every command, even HELP_QUIT.
    const Case cases[] = {{0, HELP_QUIT}, {7, HELP_CONTEXT}, {0, HELP_FINDER}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const std::size_t before = help.Requests().size();
        EXPECT_TRUE(object.WinHelp(c.data, c.command));
        // WM_COPYDATA is sent, not posted, so the request is already stored when WinHelp returns.
        // The assertion also keeps back() from being called on an empty list.
        ASSERT_EQ(before + 1, help.Requests().size());
        const HelpRequest& request = help.Requests().back();
        EXPECT_EQ(window.Get(), request.window);
        EXPECT_EQ(c.command, request.command);
        EXPECT_EQ(static_cast<LONG>(c.data), request.data);
        EXPECT_EQ(helpFile, request.file);
    }
}

} // namespace
