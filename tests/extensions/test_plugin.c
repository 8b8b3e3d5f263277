/* A plug-in for the tests that uses every callback of the plug-in
 * interface and registers one effect. Built four ways: plain names, names
 * with a leading underscore (TP_UNDERSCORE), without a name (TP_NO_NAME),
 * and with both forms of the initialisation (TP_BOTH). Its actions report through the set-variable callback. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tavrin/plugin.h"

#ifdef TP_UNDERSCORE
/* In the underscore build, every exported entry gets a leading underscore; ENTRY(tvExecAction),
   for example, becomes _tvExecAction. */
#define ENTRY(name) _##name
#define PLUGIN_NAME "UnderscorePlugIn"
#elif defined(TP_BOTH)
#define ENTRY(name) name
#define PLUGIN_NAME "BothFormsPlugIn"
#else
#define ENTRY(name) name
#define PLUGIN_NAME "TestPlugIn"
#endif

#define EXPORT __attribute__((visibility("default")))

/* Each register function stores the context it receives here, so the last one wins; every callback
   call passes it back. */
static void* ctx;
static TvGetVariableFn get_variable;
static TvSetVariableFn set_variable;
static TvRunScriptFn run_script;
static TvInterfaceAccessFn interface_access;
static TvGetBitmapFn get_bitmap;
static TvOpenStreamFn open_stream;
/* messages collects "code:data" items joined by commas, and effect_log collects render calls
   joined by semicolons; both start empty because they are static, and the TpMessages and
   TpEffectLog actions hand them to a variable. */
static char messages[4096];
static char effect_log[4096];
/* Result of the no-op callback called with 7 and 9 during registration; Tp Echo reports it. */
static int no_op_result;

static char* copy(const char* text)
{
    /* Copies including the NUL and gives NULL if malloc fails, in which case the info field gets
       NULL. */
    size_t n = strlen(text) + 1;
    char* c = malloc(n);
    if (c)
        memcpy(c, text, n);
    return c;
}

static void append(char* log, size_t size, const char* text)
{
    size_t used = strlen(log);
    /* Text is added only if it fits whole with its NUL, otherwise it is dropped, never cut: with
       4090 bytes used in 4096, a 6-byte item needs 4097 and is left out. */
    if (used + strlen(text) + 1 < size)
        strcat(log, text);
}

EXPORT void ENTRY(tvInitPlugIn)(uintptr_t main_window, TvPluginInfo* info)
{
    (void)main_window;
#ifdef TP_NO_NAME
    info->name = NULL;
#else
    info->name = copy(PLUGIN_NAME);
#endif
    info->text2 = copy("a further text");
    info->text3 = NULL;
    /* Reports the interface version that the plug-in header defines. */
    info->version = TV_PLUGIN_INTERFACE_VERSION;
}

#ifdef TP_BOTH
/* A library with both forms: the plain names win, so this one is never
 * called. */
EXPORT void _tvInitPlugIn(uintptr_t main_window, TvPluginInfo* info)
{
    (void)main_window;
    /* In this build, the plain tvInitPlugIn sets "BothFormsPlugIn", so a test can tell which
       initialisation ran from the name. */
    info->name = copy("UnderscoreFormUsed");
    info->version = TV_PLUGIN_INTERFACE_VERSION;
}
#endif

EXPORT void ENTRY(tvRegisterScriptProcessor)(void* context, TvRunScriptFn run)
{
    ctx = context;
    run_script = run;
}

EXPORT void ENTRY(tvRegisterInterfaceAccess)(void* context, TvInterfaceAccessFn access, TvGetBitmapFn bitmap)
{
    ctx = context;
    interface_access = access;
    get_bitmap = bitmap;
}

EXPORT void ENTRY(tvRegisterStreamAccess)(void* context, TvOpenStreamFn open)
{
    ctx = context;
    open_stream = open;
}

EXPORT void ENTRY(tvRegisterEffect)(void* context, TvAddEffectFn add_effect)
{
    /* Registers effect identifier 1 as "TestWipe"; tvRenderEffectEx draws only for identifier 1. */
    add_effect(context, 1, "TestWipe");
}

/* Identifiers start at 1 and match the cases in tvExecAction; 0 is kept for the ignored action. */
enum { ECHO = 1, FILE_ACTION, GET_VAR, RUN, ASK, STREAM, MESSAGES, EFFECT_LOG };

EXPORT void ENTRY(tvRegisterPlugIn)(void* context, TvAddActionFn add_action, TvNoOpFn no_op,
                                    TvGetVariableFn get, TvSetVariableFn set)
{
    ctx = context;
    get_variable = get;
    set_variable = set;
    /* Called during registration so that a later Tp Echo can show the result. */
    no_op_result = (int)no_op(7, 9);
    const uint8_t echo[] = {TV_KIND_TEXT, TV_KIND_NUMBER, TV_KIND_VARIABLE};
    const uint8_t file[] = {TV_KIND_FILE, TV_KIND_VARIABLE};
    const uint8_t two[] = {TV_KIND_TEXT, TV_KIND_VARIABLE};
    const uint8_t ask[] = {TV_KIND_NUMBER, TV_KIND_TEXT, TV_KIND_VARIABLE};
    const uint8_t one[] = {TV_KIND_TEXT};
    const uint8_t var[] = {TV_KIND_VARIABLE};
    /* Each call passes an array of parameter kinds and its length twice; the name "Tp Echo"
       contains a space. */
    add_action(context, ECHO, "Tp Echo", "hint", echo, 3, 3);
    add_action(context, FILE_ACTION, "TpFile", "", file, 2, 2);
    add_action(context, GET_VAR, "TpGetVar", "", two, 2, 2);
    add_action(context, RUN, "TpRun", "", one, 1, 1);
    add_action(context, ASK, "TpAsk", "", ask, 3, 3);
    add_action(context, STREAM, "TpStream", "", two, 2, 2);
    add_action(context, MESSAGES, "TpMessages", "", var, 1, 1);
    add_action(context, EFFECT_LOG, "TpEffectLog", "", var, 1, 1);
    /* Identifier 0 has no case in tvExecAction, so running TpIgnored does nothing. */
    add_action(context, 0, "TpIgnored", "", one, 1, 1);
}

static void action_echo(const char* const* p)
{
    char out[2048];
    int nulls = 0;
    /* Counts NULL slots from index 3 on, beyond the three declared parameters; the result reads
       "text|number|nulls=N|noop=R" and goes into the variable named by the third parameter. */
    for (int i = 3; i < TV_MAX_PARAMETERS; ++i)
        nulls += p[i] == NULL;
    snprintf(out, sizeof out, "%s|%s|nulls=%d|noop=%d", p[0], p[1], nulls, no_op_result);
    set_variable(ctx, p[2], out);
}

static void action_file(const char* const* p)
{
    char out[2048] = "";
    /* A missing or unreadable file leaves out empty, and at most 2047 bytes are read, so the NUL
       always fits. */
    FILE* f = fopen(p[0], "rb");
    if (f) {
        size_t n = fread(out, 1, sizeof out - 1, f);
        out[n] = 0;
        fclose(f);
    }
    /* The path as received is also stored, so a test can check which path the action got. */
    set_variable(ctx, "TpFilePath", p[0]);
    set_variable(ctx, p[1], out);
}

/* The variable named "Name" and "[Name]". */
static void action_get_var(const char* const* p)
{
    /* For parameter "A", both "A" and "[A]" are looked up; out reads "<plain>/<bracketed>", with
       NULL for each value that is absent. */
    char bracketed[512];
    snprintf(bracketed, sizeof bracketed, "[%s]", p[0]);
    char* plain = get_variable(ctx, p[0]);
    char* with_brackets = get_variable(ctx, bracketed);
    char out[2048];
    snprintf(out, sizeof out, "<%s>/<%s>", plain ? plain : "NULL", with_brackets ? with_brackets : "NULL");
    free(plain);
    free(with_brackets);
    set_variable(ctx, p[1], out);
}

static void action_ask(const char* const* p)
{
    /* An empty second parameter is passed as a NULL text, otherwise as a malloc copy; whatever
       text the callback leaves is freed at the end. */
    char* text = p[1][0] ? copy(p[1]) : NULL;
    uint8_t ok = interface_access(ctx, atoi(p[0]), &text);
    char out[4096];
    /* For the page-bitmap request, the returned text is read as a decimal handle for get_bitmap,
       and only the bitmap's size is reported. */
    if (atoi(p[0]) == TV_REQ_PAGE_BITMAP && ok && text) {
        TvBitmap bitmap;
        if (get_bitmap(ctx, strtoull(text, NULL, 10), &bitmap))
            snprintf(out, sizeof out, "%d:bitmap %dx%d", ok, bitmap.width, bitmap.height);
        else
            snprintf(out, sizeof out, "%d:no bitmap", ok);
    } else {
        snprintf(out, sizeof out, "%d:%s", ok, text ? text : "NULL");
    }
    free(text);
    set_variable(ctx, p[2], out);
}

static void action_stream(const char* const* p)
{
    /* Set to a non-NULL marker before opening, so a failure shows "none" if the callback left it
       and "none|cleared" if it cleared it. */
    TvStream* stream = (TvStream*)1;
    char out[2048];
    if (!open_stream(ctx, p[0], &stream) || !stream) {
        snprintf(out, sizeof out, "none%s", stream ? "" : "|cleared");
        set_variable(ctx, p[1], out);
        return;
    }
    char content[1024];
    /* Reads at most 1023 bytes; a negative count is treated as 0, so the buffer is always
       terminated. */
    int64_t n = stream->read(stream, content, sizeof content - 1);
    content[n > 0 ? n : 0] = 0;
    int64_t size = stream->size(stream);
    /* The seek result is reported as seek=, and up to 3 bytes read after it follow as the fourth
       field. */
    int64_t back = stream->seek(stream, 1, 0);
    char second[8] = "";
    int64_t m = stream->read(stream, second, 3);
    second[m > 0 ? m : 0] = 0;
    /* A seek to -5 is tried only to report its result as bad=. */
    int64_t bad = stream->seek(stream, -5, 0);
    /* Released after the last stream call and before the output is built. */
    stream->release(stream);
    snprintf(out, sizeof out, "%s|size=%lld|seek=%lld|%s|bad=%lld", content, (long long)size, (long long)back,
             second, (long long)bad);
    set_variable(ctx, p[1], out);
}

EXPORT void ENTRY(tvExecAction)(int32_t identifier, const char* const* p)
{
    switch (identifier) {
    case ECHO: action_echo(p); break;
    case FILE_ACTION: action_file(p); break;
    case GET_VAR: action_get_var(p); break;
    /* Passes the first parameter to the runtime's script processor. */
    case RUN: run_script(ctx, p[0]); break;
    case ASK: action_ask(p); break;
    case STREAM: action_stream(p); break;
    case MESSAGES: set_variable(ctx, p[0], messages); break;
    case EFFECT_LOG: set_variable(ctx, p[0], effect_log); break;
    default: break;
    }
}

EXPORT void ENTRY(tvMessage)(int32_t code, intptr_t data)
{
    char item[64];
    /* A comma goes only before items that are not the first, so messages 9/0 and then 1/0 give
       "9:0,1:0". */
    snprintf(item, sizeof item, "%s%d:%ld", messages[0] ? "," : "", code, (long)data);
    append(messages, sizeof messages, item);
}

/* Always four frames, with a pause of 10 ms per speed step; speed 3, for example, gives 30 ms. */
EXPORT void ENTRY(tvEffectPace)(int32_t identifier, int32_t speed, int32_t* frames, int32_t* pause_ms)
{
    (void)identifier;
    *frames = 4;
    *pause_ms = 10 * speed;
}

/* A wipe from the left: the columns left of the progress show the new
 * picture, the others the old one. */
EXPORT uint8_t ENTRY(tvRenderEffectEx)(int32_t identifier, const TvBitmap* old_picture, const TvBitmap* new_picture,
                                       TvBitmap* frame, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                       int32_t speed, const char* options, int32_t direction,
                                       int32_t progress_thousandths)
{
    char item[256];
    /* Every call is logged, whatever its identifier, as
       "id@progress:left,top,right,bottom:sSpeed:options:dDirection". */
    snprintf(item, sizeof item, "%s%d@%d:%d,%d,%d,%d:s%d:%s:d%d", effect_log[0] ? ";" : "", identifier,
             progress_thousandths, left, top, right, bottom, speed, options, direction);
    append(effect_log, sizeof effect_log, item);
    /* Other identifiers return 0 and leave the frame as it is. */
    if (identifier != 1)
        return 0;
    /* Computed in 64 bits so that width times progress cannot overflow; at width 640 and progress
       250 the edge is 160, and at 1000 the whole row shows the new picture. */
    const int edge = (int)((int64_t)frame->width * progress_thousandths / 1000);
    for (int y = 0; y < frame->height; ++y) {
        /* Rows are addressed through each bitmap's own stride as 32-bit pixels, but the frame's
           width and height are used for all three, so old and new must be at least that large. */
        uint32_t* out = (uint32_t*)(frame->bits + (size_t)y * (size_t)frame->stride);
        const uint32_t* from_old = (const uint32_t*)(old_picture->bits + (size_t)y * (size_t)old_picture->stride);
        const uint32_t* from_new = (const uint32_t*)(new_picture->bits + (size_t)y * (size_t)new_picture->stride);
        for (int x = 0; x < frame->width; ++x)
            out[x] = x < edge ? from_new[x] : from_old[x];
    }
    return 1;
}
