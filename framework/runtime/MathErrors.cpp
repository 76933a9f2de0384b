// The C run-time's start code names _matherr, a report of failed maths
// functions that it installs only in a debug set-up (when
// _MINGW_INSTALL_DEBUG_MATHERR is 1), never in these programs. The
// run-time's own writes with fprintf and links 0.7 KB of printing; this one
// stands in for it and answers 0, the run-time's default handling.
// Linked into each program as an object of its own (see zal_runtime).
struct _exception;

extern "C" int __cdecl _matherr(_exception*)
{
    return 0;
}
