/* The debugger link: the calls a Tavrin runtime makes to a debugger library
 * during a test run started by the authoring tool.
 *
 * A debugger is a Linux shared library exporting the functions below under
 * these exact (undecorated, C) names. The runtime loads it when a test run
 * starts: the library header's debug argument names the library file or the
 * folder holding "libtvdebug.so"; without one, "libtvdebug.so" beside the
 * runtime is loaded. When the library is missing, has no Debug_Start, or
 * Debug_Start returns 0, the runtime shows "Unable to initialize debugger."
 * and ends. Every export but Debug_Start is optional: a missing one is
 * simply not called.
 *
 * Threads: every call is made on the runtime's main thread, and callbacks
 * must be called on that thread too (from inside a report, or from the
 * debugger's own event handling on the main thread).
 *
 * Texts are UTF-8, zero-terminated, owned by the runtime and valid only for
 * the duration of the call: copy what you keep. Texts the runtime hands out
 * through a callback (get_variable, interface_access) are released with the
 * callbacks' free_text.
 *
 * The debugger runs inside the runtime's process: a debugger that crashes
 * takes the runtime down with it, as any shared library would.
 */
#ifndef TAVRIN_DEBUGGER_H
#define TAVRIN_DEBUGGER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TV_DEBUGGER_INTERFACE_VERSION 1

#if defined(__GNUC__)
#define TV_DEBUGGER_EXPORT __attribute__((visibility("default")))
#else
#define TV_DEBUGGER_EXPORT
#endif

/* Debug_AddAction status codes. */
enum {
    TV_LINE_SKIPPED = 0,        /* looked at and skipped (inside a skipped block) */
    TV_LINE_EXECUTED = 1,       /* executed (also a command the runtime does not know, before its error) */
    TV_LINE_MESSAGE = 2,        /* [LastError] got a message; the run number is the number of active runs */
    TV_LINE_COMMENT = 3,        /* a comment or a label */
    TV_LINE_NEW_OUTER_RUN = 4   /* a new outermost run begins; no text */
};

/* Debug_SetVar operations. */
enum {
    TV_VAR_ADDED = 0,
    TV_VAR_DELETED = 1,
    TV_VAR_CHANGED = 2,
    TV_VAR_ALL_CLEARED = 3
};

/* Debug_SetVar type letters: 'U' untyped, 'S' string, 'I' integer,
 * 'C' currency, 'P' percent, 'B' boolean, 'D' date. */

/* Debug_Message codes. */
enum {
    TV_MESSAGE_PAGE_CHANGED = 0,     /* value: the new page's index */
    TV_MESSAGE_TOPMOST_CHANGED = 3,  /* value: 0 */
    TV_MESSAGE_FLOATING_WINDOW = 4   /* value: the window's handle, or 0 */
};

/* Debug_ErrorReport answers. */
enum {
    TV_ANSWER_CONTINUE = 0,  /* the run goes on with its next line (any other value does too) */
    TV_ANSWER_STOP_RUN = 1,  /* the reporting run stops */
    TV_ANSWER_STOP_ALL = 3   /* every run stops and the main window closes (not from the shutdown script) */
};

/* Runtime interface requests (interface_access), shared with plug-ins. */
enum {
    TV_REQUEST_PAGE_NAMES = 3,      /* names of pages 1..n-1, each followed by CR LF */
    TV_REQUEST_LABELS = 5,          /* the subroutine labels, one a line */
    TV_REQUEST_VERSION = 6,         /* "560.0" */
    TV_REQUEST_OBJECT_HANDLE = 7,   /* argument: object name; its window handle, decimal, "0" when none */
    TV_REQUEST_SHOW_MESSAGE = 9,    /* argument: message; shown in the publication dialog; no result */
    TV_REQUEST_PAGE_BITMAP = 11     /* argument: page name; the page image's bitmap handle, decimal */
};

/* What the runtime offers the debugger. */
typedef struct TvDebugCallbacks {
    uint32_t version;  /* TV_DEBUGGER_INTERFACE_VERSION */
    uint32_t size;     /* sizeof(TvDebugCallbacks) of the runtime */
    void* context;     /* pass it back as the first argument of every callback */
    /* Calls `emit` once for each block keyword and each action name. */
    void (*list_command_names)(void* context, void (*emit)(void* user, const char* name), void* user);
    /* An interface request; returns 1 and stores a new text in *result when
     * the request produced one (release it with free_text), else 0 and NULL. */
    int (*interface_access)(void* context, int32_t code, const char* argument, char** result);
    /* Runs script text at once; returns when it has finished. */
    void (*run_script)(void* context, const char* script);
    void (*set_variable)(void* context, const char* name, const char* value);
    /* The value of a variable ("Name" or "[Name]") as a new text, never NULL
     * (empty for an undefined variable); release it with free_text. */
    char* (*get_variable)(void* context, const char* name);
    void (*free_text)(void* context, char* text);
} TvDebugCallbacks;

/* Called once, while the main window is created. Window handles are opaque
 * integers (X11 window ids where there is one, else 0). `callbacks` stays
 * valid until Debug_Stop. Returns non-zero when the debugger is ready; check
 * callbacks->version first. */
TV_DEBUGGER_EXPORT int Debug_Start(uintptr_t application_window, uintptr_t main_window, uint8_t test_run,
                                   const TvDebugCallbacks* callbacks);
/* A script run begins (not for a script whose first 8 characters are
 * "DebugOff", any case). */
TV_DEBUGGER_EXPORT void Debug_ActionStart(int32_t run_number, const char* source_name, int32_t object_type,
                                          uint8_t event_kind);
/* A line of a run, with its status (TV_LINE_...). */
TV_DEBUGGER_EXPORT void Debug_AddAction(int32_t run_number, const char* line_text, int32_t status);
/* A run has finished a non-empty line; `run` identifies the run (its run number). */
TV_DEBUGGER_EXPORT void Debug_ActionComplete(intptr_t run);
/* A variable changed (TV_VAR_...); `local` is 1 for a script's local variable. */
TV_DEBUGGER_EXPORT void Debug_SetVar(int32_t operation, const char* name, const char* value, uint8_t local,
                                     char type_letter);
/* Window news (TV_MESSAGE_...). */
TV_DEBUGGER_EXPORT void Debug_Message(int32_t code, intptr_t value);
/* A script error (break_point 0) or a DebugBreakPoint (1); returns a TV_ANSWER_... */
TV_DEBUGGER_EXPORT int32_t Debug_ErrorReport(const char* script_text, const char* message, const char* source_name,
                                             uint8_t break_point, int32_t line_number, uint8_t event_kind);
/* The main window is destroyed; the library is unloaded right after. */
TV_DEBUGGER_EXPORT void Debug_Stop(void);

#ifdef __cplusplus
}
#endif

#endif /* TAVRIN_DEBUGGER_H */
