/* An example plug-in: "Text Tools".
 *
 * Build it as a shared library against include/tavrin/plugin.h (CMake does:
 * target tvplugin_example, libtvtexttools.so) and list it in a publication's
 * pack.ini under [kinds] with kind 10; the runtime extracts and loads it at
 * start. It adds three actions and one transition effect:
 *
 *   ReverseText "text" "[Result]"     the text backwards (by UTF-8 character)
 *   CountWords "text" "[Result]"      the number of blank-separated words
 *   RuntimeVersion "[Result]"         asks the runtime for its version
 *   page effect "Curtain"             the new page opens from the middle
 *
 * and keeps [PageChanges] up to date from the runtime's messages. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tavrin/plugin.h"

#define EXPORT __attribute__((visibility("default")))

static void* runtime;
static TvSetVariableFn set_variable;
static TvGetVariableFn get_variable;
static TvInterfaceAccessFn interface_access;
static long page_changes;

static char* copy_text(const char* text)
{
    const size_t n = strlen(text) + 1;
    char* copy = malloc(n);
    if (copy)
        memcpy(copy, text, n);
    return copy;
}

EXPORT void tvInitPlugIn(uintptr_t main_window, TvPluginInfo* info)
{
    (void)main_window;
    info->version = TV_PLUGIN_INTERFACE_VERSION;
    info->name = copy_text("Text Tools");  /* the runtime frees it */
}

EXPORT void tvRegisterInterfaceAccess(void* context, TvInterfaceAccessFn access, TvGetBitmapFn get_bitmap)
{
    (void)context;
    (void)get_bitmap;
    interface_access = access;
}

EXPORT void tvRegisterEffect(void* context, TvAddEffectFn add_effect)
{
    add_effect(context, 1, "Curtain");
}

enum { REVERSE = 1, COUNT_WORDS = 2, VERSION = 3 };

EXPORT void tvRegisterPlugIn(void* context, TvAddActionFn add_action, TvNoOpFn no_op, TvGetVariableFn get,
                             TvSetVariableFn set)
{
    (void)no_op;
    runtime = context;
    get_variable = get;
    set_variable = set;
    const uint8_t text_and_result[] = {TV_KIND_TEXT, TV_KIND_VARIABLE};
    const uint8_t result[] = {TV_KIND_VARIABLE};
    add_action(context, REVERSE, "ReverseText", "Reverses a text", text_and_result, 2, 2);
    add_action(context, COUNT_WORDS, "CountWords", "Counts the words of a text", text_and_result, 2, 2);
    add_action(context, VERSION, "RuntimeVersion", "The runtime's version", result, 1, 1);
}

static void reverse(const char* text, const char* variable)
{
    const size_t n = strlen(text);
    char* out = malloc(n + 1);
    if (!out)
        return;
    /* Whole UTF-8 characters, last first. */
    size_t w = 0;
    for (size_t end = n; end > 0;) {
        size_t start = end - 1;
        while (start > 0 && ((unsigned char)text[start] & 0xC0) == 0x80)
            --start;
        memcpy(out + w, text + start, end - start);
        w += end - start;
        end = start;
    }
    out[w] = 0;
    set_variable(runtime, variable, out);
    free(out);
}

static void count_words(const char* text, const char* variable)
{
    long words = 0;
    int in_word = 0;
    for (const char* p = text; *p; ++p) {
        const int blank = *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n';
        if (!blank && !in_word)
            ++words;
        in_word = !blank;
    }
    char out[32];
    snprintf(out, sizeof out, "%ld", words);
    set_variable(runtime, variable, out);
}

static void version(const char* variable)
{
    char* answer = NULL;
    if (interface_access && interface_access(runtime, TV_REQ_VERSION, &answer) && answer) {
        set_variable(runtime, variable, answer);
        free(answer);  /* results are ours to free */
    }
}

EXPORT void tvExecAction(int32_t identifier, const char* const* parameters)
{
    switch (identifier) {
    case REVERSE: reverse(parameters[0], parameters[1]); break;
    case COUNT_WORDS: count_words(parameters[0], parameters[1]); break;
    case VERSION: version(parameters[0]); break;
    default: break;
    }
}

EXPORT void tvMessage(int32_t code, intptr_t data)
{
    (void)data;
    if (code == TV_MSG_PAGE_CHANGE && set_variable) {
        char out[32];
        snprintf(out, sizeof out, "%ld", ++page_changes);
        set_variable(runtime, "PageChanges", out);
    }
}

EXPORT void tvEffectPace(int32_t identifier, int32_t speed, int32_t* frames, int32_t* pause_ms)
{
    (void)identifier;
    *frames = 10;
    *pause_ms = speed > 0 ? 40 / speed : 40;
}

/* The curtain: the new picture shows between two edges moving outwards
 * from the middle. */
EXPORT uint8_t tvRenderEffectEx(int32_t identifier, const TvBitmap* old_picture, const TvBitmap* new_picture,
                                TvBitmap* frame, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                int32_t speed, const char* options, int32_t direction, int32_t progress)
{
    (void)left, (void)top, (void)right, (void)bottom, (void)speed, (void)options, (void)direction;
    if (identifier != 1)
        return 0;
    const int half = (int)((int64_t)frame->width * progress / 2000);
    const int middle = frame->width / 2;
    for (int y = 0; y < frame->height; ++y) {
        uint32_t* out = (uint32_t*)(frame->bits + (size_t)y * (size_t)frame->stride);
        const uint32_t* before = (const uint32_t*)(old_picture->bits + (size_t)y * (size_t)old_picture->stride);
        const uint32_t* after = (const uint32_t*)(new_picture->bits + (size_t)y * (size_t)new_picture->stride);
        for (int x = 0; x < frame->width; ++x)
            out[x] = (x >= middle - half && x < middle + half) || progress >= 1000 ? after[x] : before[x];
    }
    return 1;
}
