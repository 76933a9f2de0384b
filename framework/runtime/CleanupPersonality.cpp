// Link-time optimisation gives a function whose only unwinding work is
// running destructors GCC's generic C personality routine, which would link
// 1.5 KB beside the C++ one; the C++ routine reads the same tables and runs
// the same cleanups, so the C one hands its calls to it. The 32-bit
// unwinder only: the x86_64 one goes through the system's tables.
// Linked into each program as an object of its own (see zal_runtime).
#if defined(__i386__)

#include <unwind.h>

extern "C" _Unwind_Reason_Code __gxx_personality_v0(int version, _Unwind_Action actions,
                                                    _Unwind_Exception_Class exceptionClass,
                                                    _Unwind_Exception* exception, _Unwind_Context* context);

extern "C" _Unwind_Reason_Code __gcc_personality_v0(int version, _Unwind_Action actions,
                                                    _Unwind_Exception_Class exceptionClass,
                                                    _Unwind_Exception* exception, _Unwind_Context* context)
{
    return __gxx_personality_v0(version, actions, exceptionClass, exception, context);
}

#endif
