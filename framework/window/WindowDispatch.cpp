// ZWnd::WindowProc: finds the message's row, lets its cracker call the
// handler, and applies the row's rule to the handler's outcome.
#include "../ProcessState.h"
#include "../ZApplication.h"
#include "MessageTable.h"
#include "ZWnd.h"

namespace {

// One run of WindowProc with a handler call. The runs in progress form a
// stack through their frames; a default handler marks the innermost run of
// its own window. So after a nested run for the same window has ended the
// outer run's flag is the one marked again, and a handler called outside any
// run marks nothing. Ending a run touches only the stack, never the window
// object, which the handler may have deleted.
struct DispatchRun {
    explicit DispatchRun(const ZWnd* window) : window(window), outer(innermost) { innermost = this; }
    ~DispatchRun() { innermost = outer; }
    DispatchRun(const DispatchRun&) = delete;
    DispatchRun& operator=(const DispatchRun&) = delete;

    const ZWnd* const window;
    bool handled = true;
    DispatchRun* const outer;

    static DispatchRun* innermost;
};

DispatchRun* DispatchRun::innermost = nullptr;

} // namespace

void ZWnd::SetHandled(bool handled)
{
    for (DispatchRun* run = DispatchRun::innermost; run; run = run->outer) {
        if (run->window == this) {
            run->handled = handled;
            return;
        }
    }
}

LRESULT ZWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The Windows 95 family's registered wheel message is WM_MOUSEWHEEL in
    // all but its number; through the virtual call an override sees it translated.
    if (wheelMessage != 0 && message == wheelMessage)
        return WindowProc(WM_MOUSEWHEEL, wParam, lParam);

    const HWND window = handleRef;
    const MessageRow* row = FindMessageRow(message);
    if (!row || (row->rule == ResultRule::Item && lParam == 0))
        return DefaultProcessing(this, window, message, wParam, lParam);

    {
        DispatchRun run(this);
        const HandlerReply reply = row->crack(*this, wParam, lParam);
        switch (row->rule) {
        case ResultRule::ZeroIfHandled:
        case ResultRule::Item:
            if (run.handled)
                return 0;
            break;
        case ResultRule::ResultIfHandled:
            if (run.handled)
                return reply.value;
            break;
        case ResultRule::OneIfHandled:
            if (run.handled)
                return 1;
            break;
        case ResultRule::Default:
            break;
        case ResultRule::Result:
            return reply.value;
        case ResultRule::Zero:
            return 0;
        case ResultRule::Create:
            return reply.answered ? 0 : -1;
        case ResultRule::Close:
            if (!reply.answered)
                return 0;
            break;
        case ResultRule::Destroy: {
            const ZApplication* application = GetApplication();
            const ZWnd* mainWindow = application ? application->GetMainWindow() : nullptr;
            if (window && mainWindow && mainWindow->GetHandle() == window)
                PostQuitMessage(0);
            break;
        }
        case ResultRule::Notify:
            if (reply.answered)
                return reply.value;
            break;
        case ResultRule::ZeroIfAnswered:
            if (reply.answered)
                return 0;
            break;
        case ResultRule::NcDestroy:
            return EndBindingOnNcDestroy(this, window, wParam, lParam);
        }
    }
    return DefaultProcessing(this, window, message, wParam, lParam);
}

LRESULT ZWnd::DefaultProcessing(ZWnd* object, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Destroyed or unbound while the handler ran: the object may be gone.
    if (LookupWindow(window) != object)
        return 0;
    // A message sent to the window meanwhile has overwritten these.
    object->defMessage = message;
    object->defWParam = wParam;
    object->defLParam = lParam;
    return object->DefaultProc();
}

LRESULT ZWnd::EndBindingOnNcDestroy(ZWnd* object, HWND window, WPARAM wParam, LPARAM lParam)
{
    // The object lives at least until OnFinalDestroy, also when OnNcDestroy
    // has already ended the binding (Unsubclass, Detach): the help file is
    // released and OnFinalDestroy runs all the same.
    LRESULT result = 0;
    if (LookupWindow(window) == object) {
        // Runs while prevWndProc still holds a subclassed window's procedure,
        // which needs WM_NCDESTROY too (the dialog manager frees its data then).
        result = DefaultProcessing(object, window, WM_NCDESTROY, wParam, lParam);
        if (LookupWindow(window) == object && !object->Unsubclass())
            object->RemoveBinding(window);
    } else {
        // The procedure the window has now is the one put back, and it needs
        // the message for the same reason. WindowProcEntry there would bind
        // the dying window to whatever object waits.
        const auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
        result = procedure && procedure != WindowProcEntry
                     ? CallWindowProcW(procedure, window, WM_NCDESTROY, wParam, lParam)
                     : DefWindowProcW(window, WM_NCDESTROY, wParam, lParam);
    }
    WinHelpFor(window, 0, HELP_QUIT);
    // May delete the object: nothing touches it afterwards.
    object->OnFinalDestroy();
    return result;
}
