/*
 * Preloaded into the emulated 32-bit Wine (listed in the i386 root's
 * /etc/ld.so.preload).
 *
 * qemu's user-mode emulation hands i386 signal handlers a context whose trap
 * number is -1. Wine chooses the Windows exception from that number, so every
 * access violation would become STATUS_ILLEGAL_INSTRUCTION and guard pages,
 * IsBadReadPtr and integer division by zero would break. This wraps sigaction
 * for the signals Wine turns into exceptions and fills in the number a native
 * kernel would have reported before Wine's handler runs.
 *
 * Built with -m32 -nostdlib: no header of the host's C library is used, only
 * the i386 Linux ABI below.
 */

#define SIGILL 4
#define SIGTRAP 5
#define SIGBUS 7
#define SIGFPE 8
#define SIGSEGV 11
#define SA_SIGINFO 4
#define SI_KERNEL 0x80
#define FPE_INTDIV 1
#define FPE_INTOVF 2
#define TRAP_TRACE 2

/* x86 trap numbers, as Wine names them. */
#define TRAP_DIVIDE 0
#define TRAP_TRCTRAP 1
#define TRAP_BPTFLT 3
#define TRAP_OFLOW 4
#define TRAP_PRIVINFO 6
#define TRAP_PROTFLT 13
#define TRAP_PAGEFLT 14
#define TRAP_ARITHTRAP 16

/* glibc's struct sigaction on i386. */
struct i386_sigaction {
    void (*handler)(int, void*, void*);
    unsigned long mask[32];
    int flags;
    void (*restorer)(void);
};

/* siginfo_t starts with si_signo, si_errno, si_code. */
struct i386_siginfo_head {
    int signo;
    int error;
    int code;
};

/* ucontext_t: uc_flags, uc_link, uc_stack (12 bytes), then the general
   registers, of which trapno is the thirteenth. */
#define TRAPNO_OFFSET (4 + 4 + 12 + 12 * 4)

#define RTLD_NEXT ((void*)-1)
extern void* dlsym(void* module, const char* name);

typedef int (*sigaction_function)(int, const struct i386_sigaction*, struct i386_sigaction*);

static void (*wine_handlers[65])(int, void*, void*);

static int TrapNumber(int signal, const struct i386_siginfo_head* info)
{
    switch (signal) {
    case SIGSEGV:
        return info->code == SI_KERNEL ? TRAP_PROTFLT : TRAP_PAGEFLT;
    case SIGBUS:
        return TRAP_PAGEFLT;
    case SIGILL:
        return TRAP_PRIVINFO;
    case SIGTRAP:
        return info->code == TRAP_TRACE ? TRAP_TRCTRAP : TRAP_BPTFLT;
    case SIGFPE:
        if (info->code == FPE_INTDIV)
            return TRAP_DIVIDE;
        return info->code == FPE_INTOVF ? TRAP_OFLOW : TRAP_ARITHTRAP;
    }
    return -1;
}

static void FillInTrapNumber(int signal, void* info, void* context)
{
    int* trapNumber = (int*)((char*)context + TRAPNO_OFFSET);
    if (*trapNumber == -1)
        *trapNumber = TrapNumber(signal, (const struct i386_siginfo_head*)info);
    wine_handlers[signal](signal, info, context);
}

static int IsWrapped(int signal)
{
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGTRAP || signal == SIGFPE;
}

int sigaction(int signal, const struct i386_sigaction* action, struct i386_sigaction* previous)
{
    static sigaction_function next;
    if (!next)
        next = (sigaction_function)dlsym(RTLD_NEXT, "sigaction");
    if (action && IsWrapped(signal) && (action->flags & SA_SIGINFO) && action->handler) {
        struct i386_sigaction wrapped;
        unsigned i;
        wrapped.handler = FillInTrapNumber;
        for (i = 0; i < sizeof(wrapped.mask) / sizeof(wrapped.mask[0]); ++i)
            wrapped.mask[i] = action->mask[i];
        wrapped.flags = action->flags;
        wrapped.restorer = action->restorer;
        wine_handlers[signal] = action->handler;
        return next(signal, &wrapped, previous);
    }
    return next(signal, action, previous);
}
