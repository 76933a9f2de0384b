#pragma once

#include <windows.h>

#include <cstddef>

class ZWnd;

// How the dispatcher turns a handler's outcome into the message's result.
// "Default processing" is DefaultProc with the message put back, unless the
// window lost its binding while the handler ran.
enum class ResultRule : unsigned char {
    ZeroIfHandled,   // 0 while the run's handled flag stays raised, else default processing
    ResultIfHandled, // the handler's result (a bool as 0 or 1) while the flag stays raised, else default
    OneIfHandled,    // 1 while the flag stays raised, else default processing
    Default,         // default processing whatever the handler did
    Result,          // the handler's result, no default processing
    Zero,            // 0, no default processing
    Create,          // 0 when the handler agrees, -1 when it refuses; no default processing
    Close,           // default processing once CanClose agreed, else 0
    Destroy,         // the quit message when the main window goes, then default processing
    Notify,          // the handler's answer when it gives one, else default processing
    ZeroIfAnswered,  // 0 when the handler says it took the message, else default processing
    Item,            // as ZeroIfHandled; a null item structure goes to default processing uncalled
    NcDestroy,       // default processing, then the end of the binding
};

// What a handler gave back, as its cracker reports it.
struct HandlerReply {
    LRESULT value = 0;    // the handler's result; a bool as 0 or 1
    bool answered = true; // the handler's yes or no, for the rules that ask for one
};

// Cracks wParam and lParam into the handler's arguments and calls it.
using MessageCracker = HandlerReply (*)(ZWnd& window, WPARAM wParam, LPARAM lParam);

struct MessageRow {
    UINT message;
    ResultRule rule;
    MessageCracker crack;
};

// Every handled message, in the order of the message numbers.
extern const MessageRow messageTable[];
extern const std::size_t messageTableSize;

// The row of message, or null when it has none.
const MessageRow* FindMessageRow(UINT message);
