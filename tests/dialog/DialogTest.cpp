// The dialog class: modal and modeless runs from resource and in-memory
// templates, binding on the first message, OK and Cancel, and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MemoryDialogTemplate.h"
#include "ProcessState.h"
#include "ScriptedDialog.h"
#include "TestDialogs.h"
#include "TestWindows.h"

namespace {

// Records the dialog's own hooks on top of the scripted dialog.
class RecordingDialog : public Scripted<ZDialog> {
public:
    using Scripted<ZDialog>::Scripted;

    int okCalls = 0;
    int cancelCalls = 0;
    std::vector<std::pair<WPARAM, bool>> nextControlCalls;

    void OnOK() override
    {
        ++okCalls;
        ZDialog::OnOK();
    }
    void OnCancel() override
    {
        ++cancelCalls;
        ZDialog::OnCancel();
    }
    void OnNextDlgCtl(WPARAM control, bool isHandle) override { nextControlCalls.push_back({control, isHandle}); }
};

TEST(DialogTest, ResourceTemplateModalOkAndCancel)
{
    struct Case {
        int button;
        INT_PTR expected;
    };
    for (const Case c : {Case{IDOK, IDOK}, Case{IDCANCEL, IDCANCEL}}) {
        RecordingDialog dialog(nullptr, IDD_TEST_WITH_FONT);
        ASSERT_TRUE(dialog.HasTemplate());
        dialog.script = [&](HWND window) { Click(window, c.button); };
        EXPECT_EQ(c.expected, dialog.DoModal(0)) << "button " << c.button;
        EXPECT_EQ(c.button == IDOK ? 1 : 0, dialog.okCalls);
        EXPECT_EQ(c.button == IDCANCEL ? 1 : 0, dialog.cancelCalls);
        EXPECT_EQ(nullptr, ZWnd::LookupWindow(dialog.Window())) << "the binding ends with the window";
        EXPECT_FALSE(IsWindow(dialog.Window()));
    }
}

TEST(DialogTest, MemoryTemplateModalKeys)
{
    MemoryTemplate memory;
    struct Case {
        WPARAM key;
        INT_PTR expected;
    };
    for (const Case c : {Case{VK_ESCAPE, IDCANCEL}, Case{VK_RETURN, IDOK}}) {
        RecordingDialog dialog(nullptr, IDD_TEST_MISSING);
        ASSERT_FALSE(dialog.HasTemplate());
        dialog.SetTemplate(nullptr, memory.Data());
        dialog.script = [&](HWND window) { PressKey(window, c.key); };
        EXPECT_EQ(c.expected, dialog.DoModal(0)) << "key " << c.key;
    }
}

TEST(DialogTest, BindsOnTheFirstMessageWhateverItIs)
{
    // With a font the dialog manager sends WM_SETFONT before WM_INITDIALOG.
    RecordingDialog withFont(nullptr, IDD_TEST_WITH_FONT);
    withFont.script = [](HWND window) { Click(window, IDCANCEL); };
    withFont.DoModal(0);
    // Subclassing hands the object a WM_NULL first; then comes the message it was bound on.
    ASSERT_LE(2u, withFont.messages.size());
    EXPECT_EQ(static_cast<UINT>(WM_NULL), withFont.messages[0]);
    EXPECT_EQ(static_cast<UINT>(WM_SETFONT), withFont.messages[1]);
    EXPECT_EQ(1, withFont.initCalls) << "WM_INITDIALOG reaches OnInitDialog through the subclass";

    MemoryTemplate memory;
    RecordingDialog withoutFont(nullptr, IDD_TEST_MISSING);
    withoutFont.SetTemplate(nullptr, memory.Data());
    withoutFont.script = [](HWND window) { Click(window, IDCANCEL); };
    withoutFont.DoModal(0);
    ASSERT_LE(2u, withoutFont.messages.size());
    EXPECT_EQ(static_cast<UINT>(WM_NULL), withoutFont.messages[0]);
    EXPECT_EQ(static_cast<UINT>(WM_INITDIALOG), withoutFont.messages[1]);
    EXPECT_EQ(1, withoutFont.initCalls);
}

TEST(DialogTest, CommandsWithANotificationCodeAreNotOkOrCancel)
{
    RecordingDialog dialog(nullptr, IDD_TEST_WITH_FONT);
    dialog.script = [&](HWND window) {
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, EN_CHANGE), 0);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_DOUBLECLICKED), 0);
        EXPECT_EQ(0, dialog.okCalls);
        EXPECT_EQ(0, dialog.cancelCalls);
        Click(window, IDCANCEL);
    };
    EXPECT_EQ(IDCANCEL, dialog.DoModal(0));
}

// Notes the most temporary objects listed when a message that makes one arrives.
class TemporaryCountingDialog : public Scripted<ZDialog> {
public:
    using Scripted<ZDialog>::Scripted;

    int arrivals = 0;
    std::size_t mostListed = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SETCURSOR || message == WM_CTLCOLORBTN) {
            ++arrivals;
            mostListed = std::max(mostListed, ProcessTables().temporaryObjects.size());
        }
        return Scripted<ZDialog>::WindowProc(message, wParam, lParam);
    }
};

// A WM_SETCURSOR naming a control makes a temporary ZWnd for it, a
// WM_CTLCOLORBTN one for the control and one for the device context. A modal
// dialog's messages never reach ZApplication::Run's loop: the objects must
// not pile up while the dialog is open, whether the modal loop dispatches
// the messages or a handler sends them.
TEST(DialogTest, TemporaryObjectsStayBoundedWhileModal)
{
    struct Case {
        bool posted;
        int rounds;
    };
    for (const Case c : {Case{true, 10}, Case{true, 2000}, Case{false, 10}, Case{false, 2000}}) {
        SCOPED_TRACE(std::string(c.posted ? "posted" : "sent from a handler") + ", " + std::to_string(c.rounds));
        DeleteTemporaryObjects();
        TemporaryCountingDialog dialog(nullptr, IDD_TEST_WITH_FONT);
        // Lives until the posted messages have been handled.
        const HDC dc = CreateCompatibleDC(nullptr);
        dialog.script = [&](HWND window) {
            const HWND ok = GetDlgItem(window, IDOK);
            const auto deliver = [&](UINT message, WPARAM wParam, LPARAM lParam) {
                if (c.posted)
                    PostMessageW(window, message, wParam, lParam);
                else
                    SendMessageW(window, message, wParam, lParam);
            };
            for (int i = 0; i < c.rounds; ++i) {
                deliver(WM_SETCURSOR, reinterpret_cast<WPARAM>(ok), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
                deliver(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(ok));
            }
            // Posted after the others: the dialog has handled them all when it ends.
            Click(window, IDCANCEL);
        };
        EXPECT_EQ(IDCANCEL, dialog.DoModal(0));
        EXPECT_EQ(2 * c.rounds, dialog.arrivals);
        EXPECT_LE(dialog.mostListed, 2u) << "listed when one of the messages arrived";
        DeleteDC(dc);
    }
}

TEST(DialogTest, MissingTemplateRunsNothing)
{
    RecordingDialog dialog(nullptr, IDD_TEST_MISSING);
    EXPECT_FALSE(dialog.HasTemplate());
    EXPECT_EQ(0, dialog.DoModal(0));
    EXPECT_FALSE(dialog.CreateModeless(0));
    EXPECT_EQ(nullptr, dialog.Window());
    EXPECT_TRUE(ProcessTables().waitingDialogs.Empty()) << "nothing is left waiting";
}

TEST(DialogTest, ModelessRunEndsByDestroyingItsWindow)
{
    RecordingDialog dialog(nullptr, IDD_TEST_WITH_FONT);
    ASSERT_TRUE(dialog.CreateModeless(0));
    const HWND window = dialog.Window();
    ASSERT_TRUE(IsWindow(window)) << "bound during creation";
    EXPECT_EQ(&dialog, ZWnd::LookupWindow(window));
    EXPECT_EQ(1, dialog.initCalls);

    EXPECT_TRUE(dialog.EndDialog(12345)) << "the result value plays no part";
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(nullptr, ZWnd::LookupWindow(window));
    EXPECT_EQ(window, dialog.Window()) << "the handle keeps the destroyed window's value";
    EXPECT_FALSE(dialog.EndDialog(1)) << "nothing left to destroy";
}

TEST(DialogTest, StartingAnObjectThatHoldsAWindowIsRefused)
{
    RecordingDialog dialog(nullptr, IDD_TEST_WITH_FONT);
    ASSERT_TRUE(dialog.CreateModeless(0));
    const HWND first = dialog.Window();

    // Running: a second start would show a dialog no object is bound to.
    EXPECT_FALSE(dialog.CreateModeless(0));
    EXPECT_EQ(-1, dialog.DoModal(0));
    EXPECT_TRUE(ProcessTables().waitingDialogs.Empty());

    // Ended: still refused until the object lets go of the old handle.
    dialog.EndDialog(0);
    EXPECT_EQ(-1, dialog.DoModal(0));
    EXPECT_EQ(first, dialog.Detach());
    dialog.script = [](HWND window) { Click(window, IDOK); };
    EXPECT_EQ(IDOK, dialog.DoModal(0));
}

TEST(DialogTest, SequenceStartsAgainAtZeroAfter65535)
{
    dialogSequence = 0xFFFF;
    RecordingDialog dialog(nullptr, IDD_TEST_WITH_FONT);
    ASSERT_TRUE(dialog.CreateModeless(0));
    EXPECT_EQ(1, dialogSequence) << "registered under 0, advanced by the binding";
    dialog.EndDialog(0);

    dialogSequence = 0xFFFE;
    RecordingDialog next(nullptr, IDD_TEST_WITH_FONT);
    ASSERT_TRUE(next.CreateModeless(0));
    EXPECT_EQ(0xFFFF, dialogSequence) << "no reset before the registration that finds 65,535";
    next.EndDialog(0);
    dialogSequence = 0;
}

TEST(DialogTest, NextControlMessageReachesItsHookAndStillMovesTheFocus)
{
    RecordingDialog dialog(nullptr, IDD_TEST_WITH_FONT);
    ASSERT_TRUE(dialog.CreateModeless(0));
    const HWND window = dialog.Window();
    const HWND second = GetDlgItem(window, IDC_TEST_SECOND_EDIT);

    SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(second), TRUE);
    SendMessageW(window, WM_NEXTDLGCTL, 0, FALSE);
    ASSERT_EQ(2u, dialog.nextControlCalls.size());
    EXPECT_EQ(reinterpret_cast<WPARAM>(second), dialog.nextControlCalls[0].first);
    EXPECT_TRUE(dialog.nextControlCalls[0].second);
    EXPECT_EQ(0u, dialog.nextControlCalls[1].first);
    EXPECT_FALSE(dialog.nextControlCalls[1].second);
    // The dialog manager did its own part: from the second edit field on to the next control.
    EXPECT_EQ(GetDlgItem(window, IDOK), GetFocus());
    dialog.EndDialog(0);
}

TEST(DialogTest, CreateAndCreateExRefuse)
{
    RecordingDialog dialog(nullptr, IDD_TEST_WITH_FONT);
    EXPECT_FALSE(dialog.Create(L"STATIC", L"", WS_POPUP, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr));
    EXPECT_FALSE(dialog.CreateEx(L"STATIC", L"", WS_POPUP, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr));
    EXPECT_TRUE(ProcessTables().waitingWindows.Empty());
}

TEST(DialogTest, DialogProcedureWithNothingWaitingDoesNothing)
{
    HWND window = NewPopup(L"");
    EXPECT_EQ(0, ZDialog::DialogProcEntry(window, WM_INITDIALOG, 0, 0));
    EXPECT_EQ(nullptr, ZWnd::LookupWindow(window));
    DestroyWindow(window);
}

TEST(DialogTest, DefaultInitialisationCentresOverTheParent)
{
    HWND parent = NewPopup(L"parent", WS_POPUP | WS_VISIBLE, 200, 150, 500, 400);
    ASSERT_NE(nullptr, parent);
    RecordingDialog dialog(parent, IDD_TEST_WITH_FONT);
    RECT placed = {};
    dialog.script = [&](HWND window) {
        placed = WindowRectOf(window);
        EXPECT_EQ(parent, GetParent(window)) << "the parent is the dialog's owner";
        Click(window, IDCANCEL);
    };
    dialog.DoModal(0);
    const int width = placed.right - placed.left;
    const int height = placed.bottom - placed.top;
    EXPECT_EQ(200 + (500 - width) / 2, placed.left);
    EXPECT_EQ(150 + (400 - height) / 2, placed.top);
    DestroyWindow(parent);
}

TEST(DialogTest, DefaultInitialisationCentresOverAChildParentNotItsTopLevelWindow)
{
    // The dialog manager makes the child's top-level window the owner; the
    // dialog still centres over the child itself.
    HWND topLevel = NewPopup(L"top level", WS_POPUP | WS_VISIBLE, 40, 30, 720, 560);
    ASSERT_NE(nullptr, topLevel);
    HWND child = CreateWindowExW(0, L"STATIC", L"child", WS_CHILD | WS_VISIBLE, 420, 340, 280, 200, topLevel, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, child);
    const RECT area = WindowRectOf(child);

    RecordingDialog dialog(child, IDD_TEST_WITH_FONT);
    RECT placed = {};
    HWND owner = nullptr;
    dialog.script = [&](HWND window) {
        placed = WindowRectOf(window);
        owner = GetParent(window);
        Click(window, IDCANCEL);
    };
    dialog.DoModal(0);
    const int width = placed.right - placed.left;
    const int height = placed.bottom - placed.top;
    EXPECT_EQ(topLevel, owner);
    EXPECT_EQ(area.left + (area.right - area.left - width) / 2, placed.left);
    EXPECT_EQ(area.top + (area.bottom - area.top - height) / 2, placed.top);
    DestroyWindow(topLevel);
}

// What OnInitDialog answers is what the dialog manager gets for
// WM_INITDIALOG (true: it puts the focus on the first control itself), on
// both routes the message can take.
TEST(DialogTest, OnInitDialogAnswerReachesTheDialogManager)
{
    class Answering : public ZDialog {
    public:
        explicit Answering(bool answer) : ZDialog(nullptr, IDD_TEST_MISSING), answer(answer) {}
        bool OnInitDialog() override
        {
            ZDialog::OnInitDialog();
            return answer;
        }

    private:
        bool answer;
    };
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer ? "answering true" : "answering false");
        HWND window = NewPopup(L"");
        Answering dialog(answer);
        dialog.RegisterWaitingDialog();
        // Bound on WM_INITDIALOG: the dialog procedure returns the answer.
        EXPECT_EQ(answer ? TRUE : FALSE, ZDialog::DialogProcEntry(window, WM_INITDIALOG, 0, 0));
        ASSERT_EQ(&dialog, ZWnd::LookupWindow(window));
        // Bound earlier: WM_INITDIALOG comes through the subclassed window procedure.
        EXPECT_EQ(answer ? TRUE : FALSE, SendMessageW(window, WM_INITDIALOG, 0, 0));
        dialog.Detach();
        DestroyWindow(window);
    }
}

TEST(DialogTest, WithoutParentTheDialogCentresOnTheScreen)
{
    RecordingDialog dialog(nullptr, IDD_TEST_WITH_FONT);
    RECT placed = {};
    dialog.script = [&](HWND window) {
        placed = WindowRectOf(window);
        Click(window, IDCANCEL);
    };
    dialog.DoModal(0);
    const int width = placed.right - placed.left;
    const int height = placed.bottom - placed.top;
    EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - width) / 2, placed.left);
    EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - height) / 2, placed.top);
}

} // namespace
