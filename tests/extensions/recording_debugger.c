/* A debugger library for the tests: it records every call of the runtime as
 * one line of a log the test reads back (Recorder_Log), answers error
 * reports as the test asks (Recorder_SetAnswer) and, when asked, uses the
 * runtime's callbacks from inside a report. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tavrin/debugger.h"

#define RECORDER_EXPORT __attribute__((visibility("default")))

/* Holds every recorded line, each ending in a newline, as one NUL-terminated heap text; it is NULL
   until the first append and again after Recorder_Reset, and log_size counts its bytes without the
   terminating NUL. */
static char* log_text;
static size_t log_size;
/* Value that every Debug_ErrorReport returns; only Recorder_Reset sets it. */
static int32_t answer;
/* Value that Debug_Start returns once it accepts the callbacks; it stays 1 until Recorder_Reset
   changes it. */
static int start_result = 1;
/* Callback table kept from an accepted Debug_Start until Debug_Stop clears it; Debug_ErrorReport
   calls back only while it is set. */
static const TvDebugCallbacks* runtime;

/* The format attribute lets the compiler check each call's arguments against its printf-style
   format. */
static void append(const char* format, ...) __attribute__((format(printf, 1, 2)));

#include <stdarg.h>
static void append(const char* format, ...)
{
    char line[4096];
    va_list args;
    va_start(args, format);
    /* vsnprintf gets one byte less than the buffer and returns the untruncated length, so n is
       clamped to 4094; the newline then goes at index 4094 and the NUL at 4095. A 5000-character
       line, for example, is cut to 4094 characters. */
    int n = vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    /* An encoding error drops the line and leaves the log as it was. */
    if (n < 0)
        return;
    if ((size_t)n > sizeof line - 2)
        n = (int)(sizeof line - 2);
    line[n++] = '\n';
    line[n] = 0;
    /* Grows by n + 1 so the copied NUL fits; if the allocation fails, the old log stays valid and
       only this line is lost. */
    char* grown = realloc(log_text, log_size + (size_t)n + 1);
    if (!grown)
        return;
    log_text = grown;
    memcpy(log_text + log_size, line, (size_t)n + 1);
    /* Advances by n only, so the next line starts on the current NUL and overwrites it. */
    log_size += (size_t)n;
}

/* Line breaks in texts are shown as "|", so each call stays one line. */
static const char* flat(const char* text, char* buffer, size_t size)
{
    size_t i = 0;
    /* Copying stops at the end of the text, at a NULL text, or when only the NUL's byte is left,
       so longer texts are cut; "a\r\nb" becomes "a||b". */
    for (; text && text[i] && i + 1 < size; ++i)
        buffer[i] = (text[i] == '\r' || text[i] == '\n') ? '|' : text[i];
    buffer[i] = 0;
    return buffer;
}

RECORDER_EXPORT const char* Recorder_Log(void)
{
    /* Gives an empty text instead of NULL before the first line and after a reset. */
    return log_text ? log_text : "";
}

RECORDER_EXPORT void Recorder_Reset(int32_t error_answer, int start)
{
    /* Clears the log and sets the answers for the next run; the kept callback table is left as it
       is. */
    free(log_text);
    log_text = NULL;
    log_size = 0;
    answer = error_answer;
    start_result = start;
}

static void list_name(void* user, const char* name)
{
    /* user is the counter that Debug_Start passes in; every name is counted, but only these two
       names are logged. */
    int* count = user;
    if (strcmp(name, "SetVar") == 0 || strcmp(name, "ENDIF") == 0)
        append("name %s", name);
    ++*count;
}

RECORDER_EXPORT int Debug_Start(uintptr_t application_window, uintptr_t main_window, uint8_t test_run,
                                const TvDebugCallbacks* callbacks)
{
    /* A missing table, another interface version or a smaller table is refused with 0, and nothing
       is logged. */
    if (!callbacks || callbacks->version != TV_DEBUGGER_INTERFACE_VERSION ||
        callbacks->size < sizeof(TvDebugCallbacks))
        return 0;
    runtime = callbacks;
    append("start test_run=%d", test_run);
    (void)application_window;
    (void)main_window;
    int count = 0;
    runtime->list_command_names(runtime->context, list_name, &count);
    /* Only whether there are more than 200 names is logged, so the log does not depend on the
       exact size of the command list. */
    append("names %s", count > 200 ? "many" : "few");
    char* version = NULL;
    /* The version is logged only if the request succeeds and gives a text, which is then handed
       back to the runtime's free_text. */
    if (runtime->interface_access(runtime->context, TV_REQUEST_VERSION, NULL, &version) && version) {
        append("version %s", version);
        runtime->free_text(runtime->context, version);
    }
    return start_result;
}

RECORDER_EXPORT void Debug_ActionStart(int32_t run_number, const char* source_name, int32_t object_type,
                                       uint8_t event_kind)
{
    append("run %d source=%s type=%d kind=%d", run_number, source_name, object_type, event_kind);
}

RECORDER_EXPORT void Debug_AddAction(int32_t run_number, const char* line_text, int32_t status)
{
    char buffer[1024];
    append("line %d %d %s", run_number, status, flat(line_text, buffer, sizeof buffer));
}

RECORDER_EXPORT void Debug_ActionComplete(intptr_t run)
{
    append("done %ld", (long)run);
}

RECORDER_EXPORT void Debug_SetVar(int32_t operation, const char* name, const char* value, uint8_t local,
                                  char type_letter)
{
    char buffer[1024];
    append("var %d %s=%s local=%d type=%c", operation, name, flat(value, buffer, sizeof buffer), local,
           type_letter);
}

RECORDER_EXPORT void Debug_Message(int32_t code, intptr_t value)
{
    append("message %d %ld", code, (long)value);
}

RECORDER_EXPORT int32_t Debug_ErrorReport(const char* script_text, const char* message, const char* source_name,
                                          uint8_t break_point, int32_t line_number, uint8_t event_kind)
{
    char buffer[1024];
    append("report break=%d line=%d kind=%d source=%s message=%s", break_point, line_number, event_kind,
           source_name, flat(message, buffer, sizeof buffer));
    (void)script_text;
    /* From inside a report the debugger may read and write variables and
     * run script text. */
    if (break_point && runtime) {
        /* The value read through the runtime is logged as "(null)" when absent and then handed
           back to the runtime's free_text. */
        char* value = runtime->get_variable(runtime->context, "[Count]");
        append("read Count=%s", value ? value : "(null)");
        runtime->free_text(runtime->context, value);
        runtime->set_variable(runtime->context, "FromDebugger", "written");
        runtime->run_script(runtime->context, "SetVar \"[RanByDebugger]\" \"yes\"");
    }
    /* The answer comes from Recorder_Reset, so the test decides how each report is answered. */
    return answer;
}

RECORDER_EXPORT void Debug_Stop(void)
{
    append("stop");
    /* Cleared so that reports after the stop make no callback calls. */
    runtime = NULL;
}
