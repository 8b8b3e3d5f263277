/* Tavrin plug-ins: shared libraries that add actions and page-transition
 * effects to the runtime.
 *
 * A plug-in is a Linux shared library (ELF) embedded in a publication as a
 * plug-in member. At start the runtime extracts it into the publication's
 * private folder and loads it by its absolute path (the current folder is
 * never changed; give the library a run path, e.g. $ORIGIN, for libraries
 * it needs). It exports the functions below under these exact C names;
 * the same names with a leading underscore ("_tvInitPlugIn", ...) are
 * accepted too, the plain form winning when a library has both. Only
 * tvInitPlugIn is required.
 *
 * Order of calls at load: tvInitPlugIn; then, when exported,
 * tvRegisterScriptProcessor, tvRegisterInterfaceAccess,
 * tvRegisterStreamAccess, tvRegisterEffect and last tvRegisterPlugIn (the
 * plug-in adds its actions from inside that call). After that the runtime
 * calls tvExecAction for every run of one of its actions, tvMessage on
 * publication events and tvEffectPace and tvRenderEffectEx for transitions
 * with one of its effects. Plug-ins stay loaded until the program ends.
 *
 * Threads: every entry point is called on the runtime's main thread, and
 * the callbacks must be called on that thread (from inside an entry point or
 * from the plug-in's own work on the main thread). The script callback runs
 * scripts nested in the call, which may call the plug-in again.
 *
 * Memory: every text is UTF-8 and zero-terminated.
 *  - Texts the runtime passes in (parameters, names, options) are owned by
 *    the runtime and valid only during the call: copy what you keep.
 *  - Texts the plug-in hands to the runtime through TvPluginInfo and as the
 *    argument of the interface callback are allocated by the plug-in with
 *    malloc(); the runtime releases them with free().
 *  - Texts the runtime hands to the plug-in (get-variable and interface
 *    results) are allocated with malloc(); the plug-in releases them with
 *    free().
 *  - A stream is released with its own release function.
 *
 * Window handles are opaque integers (X11 window ids where the window system
 * has them, else 0). Bitmaps are pixel buffers of 32-bit premultiplied ARGB
 * (bits, width, height, stride in bytes; 0xAARRGGBB in the machine's byte
 * order, alpha 0xFF for effect pictures).
 *
 * A plug-in runs inside the runtime's process: a plug-in that crashes takes
 * the runtime down with it, as any shared library would. Nothing can catch
 * that; test plug-ins well.
 */
#ifndef TAVRIN_PLUGIN_H
#define TAVRIN_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The interface version this header describes. tvInitPlugIn receives the
 * runtime's and answers with the one it was built for; the runtime refuses
 * a plug-in of another version (load code 2). */
#define TV_PLUGIN_INTERFACE_VERSION 1

#if defined(__GNUC__)
#define TV_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define TV_PLUGIN_EXPORT
#endif

/* Parameters of tvExecAction: an array of this many text pointers; entry
 * i-1 holds parameter i, entries beyond the action's count are NULL. */
#define TV_MAX_PARAMETERS 10

/* Parameter kinds for add_action: how the runtime prepares each parameter
 * before the plug-in sees it. */
enum {
    TV_KIND_TEXT = 1,       /* variables substituted */
    TV_KIND_MESSAGE = 2,    /* variables substituted, a message text */
    TV_KIND_NUMBER = 3,     /* evaluated as an expression */
    TV_KIND_VALUE = 4,      /* a value: evaluated when it is an expression */
    TV_KIND_FILE = 5,       /* a publication file: arrives as a path on disk (an embedded file is extracted) */
    TV_KIND_VARIABLE = 6,   /* a variable's name, without brackets */
    TV_KIND_DATA_FILE = 7,  /* a data file: arrives as a path on disk */
    TV_KIND_OBJECT = 8,     /* a page object's name */
    TV_KIND_MENU_ITEM = 9   /* a menu item's name */
};

/* tvMessage codes. */
enum {
    TV_MSG_STARTED = 1,        /* the first page is shown */
    TV_MSG_CLOSING = 2,        /* the main window agreed to close */
    TV_MSG_DEACTIVATED = 3,
    TV_MSG_ACTIVATED = 4,
    TV_MSG_MOVED = 5,          /* the main window was moved or resized */
    TV_MSG_PAGE_CHANGE = 6,    /* data: the new page's index */
    TV_MSG_MINIMIZED = 7,
    TV_MSG_RESTORED = 8,
    TV_MSG_SETTINGS_APPLIED = 9
};

/* Interface requests (the interface callback). */
enum {
    TV_REQ_PAGE_NAMES = 3,     /* no argument; pages 1..n-1, each followed by CR LF */
    TV_REQ_LABELS = 5,         /* no argument; the subroutine labels, each followed by CR LF */
    TV_REQ_VERSION = 6,        /* no argument; "560.0" */
    TV_REQ_OBJECT_HANDLE = 7,  /* argument: object name; its window handle, decimal, "0" when none */
    TV_REQ_SHOW_MESSAGE = 9,   /* argument: message; shown in the publication dialog; no result */
    TV_REQ_PAGE_BITMAP = 11    /* argument: page name; a bitmap handle, decimal, for get_bitmap */
};

/* What tvInitPlugIn fills in. */
typedef struct TvPluginInfo {
    uint32_t version;  /* in: the runtime's interface version; out: TV_PLUGIN_INTERFACE_VERSION */
    uint32_t size;     /* sizeof(TvPluginInfo) as the runtime knows it */
    char* name;        /* out: the plug-in's name, malloc()ed; the runtime frees it. Required. */
    char* text2;       /* out: optional further texts (malloc()ed or NULL); freed, not used */
    char* text3;
} TvPluginInfo;

/* A picture's pixels: 32-bit premultiplied ARGB, `stride` bytes a row. */
typedef struct TvBitmap {
    uint8_t* bits;
    int32_t width;
    int32_t height;
    int32_t stride;
} TvBitmap;

/* A read-only stream over a publication file. */
typedef struct TvStream TvStream;
struct TvStream {
    void* handle;  /* the runtime's */
    /* Reads up to `count` bytes; the number read, 0 at the end, -1 on error. */
    int64_t (*read)(TvStream* stream, void* buffer, int64_t count);
    /* whence 0 from the start, 1 from the current position, 2 from the end;
     * the new position or -1. */
    int64_t (*seek)(TvStream* stream, int64_t offset, int32_t whence);
    int64_t (*size)(TvStream* stream);
    /* Releases the stream; it must not be used afterwards. */
    void (*release)(TvStream* stream);
};

/* Callbacks. `context` is the value given with the registration call; pass
 * it back unchanged. */
typedef void (*TvAddActionFn)(void* context, int32_t identifier, const char* name, const char* hint,
                              const uint8_t* kinds, int32_t kind_count, uint8_t parameter_count);
typedef intptr_t (*TvNoOpFn)(intptr_t first, intptr_t second);  /* returns `first` */
/* The variable's value ("Name" or "[Name]") as a new text (empty, never NULL,
 * for an undefined variable); free() it. */
typedef char* (*TvGetVariableFn)(void* context, const char* name);
typedef void (*TvSetVariableFn)(void* context, const char* name, const char* value);
/* Runs script text at once and returns when it has finished. */
typedef void (*TvRunScriptFn)(void* context, const char* script);
/* In: *text is the argument (malloc()ed by the plug-in, or NULL); the runtime
 * frees it and sets *text to NULL. Out: returns 1 and stores a new
 * malloc()ed result in *text when the request produced one, else 0. */
typedef uint8_t (*TvInterfaceAccessFn)(void* context, int32_t code, char** text);
/* Opens a publication file; returns 1 and stores the stream in *stream, or
 * 0 with *stream NULL. */
typedef uint8_t (*TvOpenStreamFn)(void* context, const char* file_name, TvStream** stream);
typedef void (*TvAddEffectFn)(void* context, int32_t identifier, const char* name);
/* The pixels behind a bitmap handle of TV_REQ_PAGE_BITMAP; 1 when known. */
typedef uint8_t (*TvGetBitmapFn)(void* context, uint64_t handle, TvBitmap* bitmap);

/* The entry points a plug-in exports. */
TV_PLUGIN_EXPORT void tvInitPlugIn(uintptr_t main_window, TvPluginInfo* info);
TV_PLUGIN_EXPORT void tvRegisterPlugIn(void* context, TvAddActionFn add_action, TvNoOpFn no_op,
                                       TvGetVariableFn get_variable, TvSetVariableFn set_variable);
TV_PLUGIN_EXPORT void tvRegisterScriptProcessor(void* context, TvRunScriptFn run_script);
TV_PLUGIN_EXPORT void tvRegisterInterfaceAccess(void* context, TvInterfaceAccessFn interface_access,
                                                TvGetBitmapFn get_bitmap);
TV_PLUGIN_EXPORT void tvRegisterStreamAccess(void* context, TvOpenStreamFn open_stream);
TV_PLUGIN_EXPORT void tvRegisterEffect(void* context, TvAddEffectFn add_effect);
/* `parameters`: TV_MAX_PARAMETERS entries. */
TV_PLUGIN_EXPORT void tvExecAction(int32_t identifier, const char* const* parameters);
TV_PLUGIN_EXPORT void tvMessage(int32_t code, intptr_t data);
/* Effects are played frame by frame by the runtime, on its clock: the
 * runtime asks for the pace once (optional export; without it an effect has
 * 16 frames 25 ms apart), then for each frame at a progress from above 0 to
 * exactly 1 (in thousandths). tvRenderEffectEx draws that frame into `frame`,
 * which has the rectangle's size and holds the frame shown before; `old_picture`
 * and `new_picture` are the rectangle's look before and after, of the same
 * size. (left, top, right, bottom) is where the rectangle lies on its page
 * (right and bottom exclusive), `speed` 0 to 10, `options` the speed text as
 * the page or the action gave it, `direction` the new page's index minus the
 * old one for page changes (0 otherwise). Returns non-zero when it has drawn;
 * 0 ends the effect with a plain copy of the new picture. A plug-in never
 * paints outside the frame and never waits. */
TV_PLUGIN_EXPORT void tvEffectPace(int32_t identifier, int32_t speed, int32_t* frames, int32_t* pause_ms);
TV_PLUGIN_EXPORT uint8_t tvRenderEffectEx(int32_t identifier, const TvBitmap* old_picture,
                                          const TvBitmap* new_picture, TvBitmap* frame, int32_t left, int32_t top,
                                          int32_t right, int32_t bottom, int32_t speed, const char* options,
                                          int32_t direction, int32_t progress_thousandths);

#ifdef __cplusplus
}
#endif

#endif /* TAVRIN_PLUGIN_H */
