#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "window/ZDialog.h"

// Runs a test's script inside a dialog's own message loop: the script is
// posted from WM_INITDIALOG, so it runs once the dialog is up, before it is
// shown. A dialog whose script forgets to end it ends itself after a while
// with abandonedResult.
template <typename Dialog>
class Scripted : public Dialog {
public:
    static constexpr INT_PTR abandonedResult = -99;

    template <typename... Arguments>
    explicit Scripted(Arguments&&... arguments) : Dialog(std::forward<Arguments>(arguments)...)
    {
    }

    std::function<void(HWND dialog)> script;
    std::vector<UINT> messages; // every message the dialog object saw, in order
    int initCalls = 0;

    HWND Window() const { return this->GetHandle(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        messages.push_back(message);
        if (message == scriptMessage) {
            if (script)
                script(this->GetHandle());
            return 0;
        }
        if (message == WM_TIMER && wParam == safetyTimer) {
            KillTimer(this->GetHandle(), safetyTimer);
            this->EndDialog(abandonedResult);
            return 0;
        }
        return Dialog::WindowProc(message, wParam, lParam);
    }

    bool OnInitDialog() override
    {
        ++initCalls;
        const bool result = Dialog::OnInitDialog();
        SetTimer(this->GetHandle(), safetyTimer, 15000, nullptr);
        PostMessageW(this->GetHandle(), scriptMessage, 0, 0);
        return result;
    }

private:
    static constexpr UINT scriptMessage = WM_APP + 0x100;
    static constexpr UINT_PTR safetyTimer = 0x5AFE;
};

// Clicks a button of the dialog the way a user's click reaches it.
inline void Click(HWND dialog, int buttonId)
{
    PostMessageW(GetDlgItem(dialog, buttonId), BM_CLICK, 0, 0);
}

// Presses a key in the dialog; the dialog manager's loop turns Escape into
// IDCANCEL and Enter into the default button.
inline void PressKey(HWND dialog, WPARAM virtualKey)
{
    PostMessageW(dialog, WM_KEYDOWN, virtualKey, 1);
}
