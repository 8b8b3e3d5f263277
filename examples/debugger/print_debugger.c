/* An example debugger: prints every report of a test run to standard
 * error, one line each, and lets scripts go on after errors (a breakpoint
 * or an error is only reported). A start for a debugger of your own: build
 * it against include/tavrin/debugger.h as libtvdebug.so (CMake does: target
 * tvdebug_example, bin/libtvdebug.so beside the runtime), or name it in the
 * test run's debug argument. */
#include <stdio.h>
#include <string.h>

#include "tavrin/debugger.h"

#define EXPORT __attribute__((visibility("default")))

static const TvDebugCallbacks* runtime;

static const char* status_name(int32_t status)
{
    switch (status) {
    case TV_LINE_SKIPPED: return "skipped";
    case TV_LINE_EXECUTED: return "run";
    case TV_LINE_MESSAGE: return "message";
    case TV_LINE_COMMENT: return "comment";
    case TV_LINE_NEW_OUTER_RUN: return "new run";
    default: return "?";
    }
}

EXPORT int Debug_Start(uintptr_t application_window, uintptr_t main_window, uint8_t test_run,
                       const TvDebugCallbacks* callbacks)
{
    (void)application_window;
    if (!callbacks || callbacks->version != TV_DEBUGGER_INTERFACE_VERSION)
        return 0;
    runtime = callbacks;
    char* version = NULL;
    callbacks->interface_access(callbacks->context, TV_REQUEST_VERSION, NULL, &version);
    fprintf(stderr, "debug: start (test run %d, window 0x%lx, runtime %s)\n", test_run, (unsigned long)main_window,
            version ? version : "?");
    callbacks->free_text(callbacks->context, version);
    return 1;
}

EXPORT void Debug_ActionStart(int32_t run_number, const char* source_name, int32_t object_type, uint8_t event_kind)
{
    fprintf(stderr, "debug: run %d: \"%s\" (object type %d, event %d)\n", run_number, source_name, object_type,
            event_kind);
}

EXPORT void Debug_AddAction(int32_t run_number, const char* line_text, int32_t status)
{
    fprintf(stderr, "debug: run %d %s: %s\n", run_number, status_name(status), line_text);
}

EXPORT void Debug_SetVar(int32_t operation, const char* name, const char* value, uint8_t local, char type_letter)
{
    static const char* operations[] = {"added", "deleted", "changed", "all cleared"};
    fprintf(stderr, "debug: variable %s %s[%s] = \"%s\" (%c)\n", operation >= 0 && operation <= 3 ? operations[operation] : "?",
            local ? "local " : "", name, value, type_letter);
}

EXPORT void Debug_Message(int32_t code, intptr_t value)
{
    fprintf(stderr, "debug: window message %d (%ld)\n", code, (long)value);
}

EXPORT int32_t Debug_ErrorReport(const char* script_text, const char* message, const char* source_name,
                                 uint8_t break_point, int32_t line_number, uint8_t event_kind)
{
    (void)script_text;
    fprintf(stderr, "debug: %s in \"%s\" line %d (event %d): %s\n", break_point ? "breakpoint" : "error",
            source_name, line_number, event_kind, message);
    return TV_ANSWER_CONTINUE;
}

EXPORT void Debug_Stop(void)
{
    fprintf(stderr, "debug: stop\n");
    runtime = NULL;
}
