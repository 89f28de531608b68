/*
 * engine_api.h — the one contract between the engine and the interface library.
 *
 * Plain C types only: no C++ object, allocator or exception crosses this boundary.
 * Everything the interface asks of the host (window management, clipboard, the paste
 * request) is an encoded method call sent with sendPlatformMessage; everything the
 * engine tells the interface (size, pointer, frame time) arrives through the callbacks
 * that the interface fills in at start.
 *
 * Threads: every EngineApi function is called by the interface on the engine's
 * interface loop thread, and every EngineAppCallbacks function is called by the engine
 * on that same thread. Pointers passed in either direction are valid only for the
 * duration of the call; the receiver copies what it keeps.
 */
#ifndef ENGINE_API_H
#define ENGINE_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Bumped whenever a struct layout or function meaning below changes.
 * 2: the accessibility tree (submitSemantics, onSemanticsAction), appended to both structs.
 * 3: the user's interface language (userLanguage), appended to EngineApi, and the desktop's
 *    colours (EngineSystemColors, onSystemColors), appended to EngineAppCallbacks. */
#define ENGINE_API_VERSION 3

/* Names of the two functions that the interface library exports. */
#define ENGINE_APP_ABI_VERSION_SYMBOL "engine_app_abi_version"
#define ENGINE_APP_MAIN_SYMBOL "engine_app_main"

#if defined(_WIN32)
#define ENGINE_APP_EXPORT __declspec(dllexport)
#else
#define ENGINE_APP_EXPORT __attribute__((visibility("default")))
#endif

typedef struct EngineContext EngineContext; /* opaque; owned by the engine */

/* A reply to a platform message. `data` is NULL and `size` 0 when nobody answered
 * (no handler, or the handler dropped its reply): the caller treats that as
 * "not implemented". */
typedef void (*EngineReplyFn)(void* userData, const uint8_t* data, size_t size);
typedef void (*EngineTaskFn)(void* userData);

/* ---- pointer input (logical pixels, relative to the view's top-left corner) ---- */
typedef enum EnginePointerKind {
    ENGINE_POINTER_MOVE = 0,   /* moved, button up or down */
    ENGINE_POINTER_DOWN = 1,   /* primary button pressed */
    ENGINE_POINTER_UP = 2,     /* primary button released */
    ENGINE_POINTER_CANCEL = 3, /* the press is lost (capture lost, window hidden) */
    ENGINE_POINTER_SCROLL = 4, /* wheel: scrollDeltaY > 0 scrolls the content up (reveals what is below) */
    ENGINE_POINTER_LEAVE = 5   /* the pointer left the view */
} EnginePointerKind;

typedef struct EnginePointerEvent {
    int32_t kind; /* EnginePointerKind */
    double x;
    double y;
    double scrollDeltaY; /* logical pixels, only for ENGINE_POINTER_SCROLL */
    int64_t timeMicros;  /* same clock as EngineApi.nowMicros */
} EnginePointerEvent;

typedef enum EngineCursor {
    ENGINE_CURSOR_DEFAULT = 0, /* the arrow */
    ENGINE_CURSOR_CLICK = 1    /* the clicking hand */
} EngineCursor;

/* ---- text ---- */
typedef struct EngineTextStyle {
    const char* family; /* UTF-8, NUL-terminated, e.g. "Courier New"; NULL or "" = default sans */
    double size;        /* logical pixels (em size) */
    int32_t weight;     /* 100..900; 400 regular, 600 semi-bold, 700 bold */
    uint32_t color;     /* 0xAARRGGBB, not premultiplied */
} EngineTextStyle;

typedef struct EngineTextMetrics {
    double width;      /* advance width of the run, logical pixels */
    double ascent;     /* above the baseline, positive */
    double descent;    /* below the baseline, positive */
    double lineHeight; /* ascent + descent + line gap */
} EngineTextMetrics;

/* ---- display list ---- */
typedef enum EngineOpKind {
    ENGINE_OP_BOX = 0,       /* rounded rectangle: shadow, then fill, then border (inside the rect) */
    ENGINE_OP_TEXT = 1,      /* one line of text; (x, y) is the top-left of its line box,
                                baseline at y + ascent of the style */
    ENGINE_OP_LINE = 2,      /* a line from (x, y) to (x + width, y + height), stroke = borderWidth, colour = fill */
    ENGINE_OP_PUSH_CLIP = 3, /* intersect the clip with the rect (x, y, width, height) */
    ENGINE_OP_POP_CLIP = 4,
    ENGINE_OP_PUSH_OPACITY = 5, /* multiply the opacity of what follows by `opacity` */
    ENGINE_OP_POP_OPACITY = 6
} EngineOpKind;

typedef struct EngineDrawOp {
    int32_t kind;               /* EngineOpKind */
    double x, y, width, height; /* logical pixels */
    double radii[4];            /* corner radii: top-left, top-right, bottom-right, bottom-left */
    uint32_t fill;              /* 0xAARRGGBB; 0 = no fill */
    double borderWidth;         /* 0 = no border */
    uint32_t borderColor;
    double shadowOffsetX, shadowOffsetY;
    double shadowBlur; /* blur radius; a shadow is drawn when shadowColor's alpha > 0 */
    uint32_t shadowColor;
    const char* text; /* ENGINE_OP_TEXT: UTF-8, not NUL-terminated */
    size_t textLength;
    EngineTextStyle style; /* ENGINE_OP_TEXT */
    double opacity;        /* ENGINE_OP_PUSH_OPACITY: 0..1 */
} EngineDrawOp;

/* ---- accessibility: what assistive technology is told about the window (version 2) ----
 * The window's nodes in reading order, each covering a part of the view (logical pixels,
 * relative to the view's top-left corner). Nodes do not nest: what a node covers is described
 * by the node alone. */
typedef enum EngineSemanticsRole {
    ENGINE_SEMANTICS_BUTTON = 0,     /* a push button; its default action does what a tap does */
    ENGINE_SEMANTICS_STATIC_TEXT = 1 /* text to read */
} EngineSemanticsRole;

typedef enum EngineSemanticsFlag {
    ENGINE_SEMANTICS_SELECTABLE = 1, /* one of a set of choices */
    ENGINE_SEMANTICS_SELECTED = 2,   /* the chosen one of its set */
    ENGINE_SEMANTICS_OFFSCREEN = 4   /* scrolled or clipped out of sight */
} EngineSemanticsFlag;

typedef struct EngineSemanticsNode {
    uint64_t id;                /* non-zero; the same for as long as the part it describes is shown */
    int32_t role;               /* EngineSemanticsRole */
    uint32_t flags;             /* EngineSemanticsFlag bits */
    double x, y, width, height; /* logical pixels */
    const char* name;           /* UTF-8, not NUL-terminated; NULL only with length 0 */
    size_t nameLength;
    const char* description; /* a longer spoken form, e.g. "B crochet majuscule" */
    size_t descriptionLength;
    const char* defaultAction; /* the verb of the default action; empty when there is none */
    size_t defaultActionLength;
} EngineSemanticsNode;

/* ---- the desktop's colours (version 3) ----
 * Whether the user asked the desktop for high contrast (Windows' high-contrast mode, a
 * high-contrast theme on Linux) and, when so, the colours it gives for each part; all
 * 0xFFRRGGBB. With highContrast 0 the colours say nothing: the interface keeps its own. */
typedef struct EngineSystemColors {
    int32_t highContrast;
    uint32_t window;     /* the background of windows and text */
    uint32_t windowText; /* text on `window` */
    uint32_t buttonFace; /* the face of buttons */
    uint32_t buttonText; /* text on `buttonFace` */
    uint32_t highlight;  /* what is chosen, or under the pointer */
    uint32_t highlightText;
} EngineSystemColors;

/* ---- what the engine offers the interface ---- */
typedef struct EngineApi {
    uint32_t version;    /* ENGINE_API_VERSION */
    uint32_t structSize; /* sizeof(EngineApi) */
    EngineContext* context;

    /* Sends an encoded method call to the host's handler of `channel` (UTF-8, NUL-terminated).
     * `reply` is called later, on the loop thread, exactly once (possibly with NULL/0). */
    void (*sendPlatformMessage)(EngineContext* context, const char* channel, const uint8_t* data, size_t size,
                                EngineReplyFn reply, void* userData);

    /* Runs `fn` on the loop thread after `delayMicros` (0 = as soon as possible, after tasks
     * already posted). Returns a non-zero id for cancelTask. */
    uint64_t (*postTask)(EngineContext* context, int64_t delayMicros, EngineTaskFn fn, void* userData);
    /* Cancels a task that has not run yet; unknown or finished ids are ignored. The task's
     * userData is then never passed to fn again. */
    void (*cancelTask)(EngineContext* context, uint64_t id);
    /* Monotonic clock, microseconds. */
    int64_t (*nowMicros)(EngineContext* context);

    /* Asks for one onBeginFrame call. Several requests before the frame collapse into one. */
    void (*scheduleFrame)(EngineContext* context);
    /* Hands the display list of a frame to the engine (copied). Called from onBeginFrame. */
    void (*submitFrame)(EngineContext* context, const EngineDrawOp* ops, size_t count);

    /* Measures one line of text. Returns 0 on success, non-zero when no font can be had. */
    int32_t (*measureText)(EngineContext* context, const char* utf8, size_t length, const EngineTextStyle* style,
                           EngineTextMetrics* out);

    /* Shows `cursor` (EngineCursor) over the view. */
    void (*setCursor)(EngineContext* context, int32_t cursor);

    /* Writes one debug line (UTF-8, no trailing newline needed) to the engine's output. */
    void (*log)(EngineContext* context, const char* utf8, size_t length);

    /* Version 2. Hands the window's accessibility nodes to the engine (copied), which passes
     * them on to the host. Called from onBeginFrame after submitFrame, only when they differ
     * from the last ones handed over; a count of 0 says the window describes nothing. */
    void (*submitSemantics)(EngineContext* context, const EngineSemanticsNode* nodes, size_t count);

    /* Version 3. The language the user reads the system's interface in, as its lower-case ISO 639
     * code ("fr", "en", ...), UTF-8 and NUL-terminated; "" when the system names none. The same
     * for the engine's whole life: read once, when it starts. */
    const char* (*userLanguage)(EngineContext* context);
} EngineApi;

/* ---- what the interface offers the engine (filled in by engine_app_main) ---- */
typedef struct EngineAppCallbacks {
    void* app;
    /* The view's size in logical pixels and its device-pixel ratio; called before the first
     * frame and on every change. */
    void (*onMetrics)(void* app, double logicalWidth, double logicalHeight, double pixelRatio);
    void (*onPointer)(void* app, const EnginePointerEvent* event);
    /* Time to build a frame: the interface calls submitFrame before returning. */
    void (*onBeginFrame)(void* app, int64_t frameTimeMicros);
    /* The engine shuts down: the interface releases everything; no EngineApi call after this. */
    void (*onShutdown)(void* app);
    /* Version 2. Assistive technology asks for the default action of node `id` (as a tap would
     * do it). An id no longer shown is ignored. May be NULL. */
    void (*onSemanticsAction)(void* app, uint64_t id);
    /* Version 3. The desktop's colours: called before the first frame when the host knows them,
     * and on every change while it runs. May be NULL. */
    void (*onSystemColors)(void* app, const EngineSystemColors* colors);
} EngineAppCallbacks;

/* Exported by the interface library. */
typedef int32_t (*EngineAppAbiVersionFn)(void);
/* Starts the interface: `api` lives until onShutdown returns; argv are UTF-8 strings copied by
 * the callee. Returns 0 on success; the engine treats anything else as a failed start. */
typedef int32_t (*EngineAppMainFn)(const EngineApi* api, int32_t argc, const char* const* argv,
                                   EngineAppCallbacks* callbacks);

#ifdef __cplusplus
}
#endif

#endif /* ENGINE_API_H */
