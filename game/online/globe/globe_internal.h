#pragma once
// The globe's parts, open to its tests: the place list read from the place
// archive, the control rules (touch, keys, zoom steps, the place-name
// search) as functions of plain state, and the application's data block.
//
// Angles are 16-bit turns (65,536 a turn); distances and scales 20.12.
#include "fx/fx_types.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/scene3d/model3d.h"
#include "zul/types.h"

struct BgConfig;
struct Camera;
struct ChoiceMenu;
struct GlobeData;
struct ListMenu;
struct MessageLoader;
struct Options;
struct SaveData;
struct String;
struct StringList;
struct StringTemplate;

inline constexpr u32 GLOBE_HEAP_ID = 50;
inline constexpr u32 GLOBE_HEAP_SIZE = 0x80000;
inline constexpr u32 GLOBE_PLACE_ARCHIVE = 102;
inline constexpr u32 GLOBE_MODEL_ARCHIVE = 129;
inline constexpr u32 GLOBE_MESSAGE_BANK = 356;
inline constexpr u32 GLOBE_PLACE_MAX = 1024;
inline constexpr u32 GLOBE_COUNTRY_MEMBER = 18;

inline constexpr s32 GLOBE_TILT_LIMIT = 15'872;
inline constexpr s32 GLOBE_START_ROTATION_X = 6'720;
inline constexpr s32 GLOBE_START_ROTATION_Y = 0x7C00;
inline constexpr s32 GLOBE_FAR_DISTANCE = 296 * FX_ONE;
inline constexpr s32 GLOBE_NEAR_DISTANCE = 80 * FX_ONE;
inline constexpr s32 GLOBE_TAP_FRAMES = 4;

struct GlobePlace {
    s16 u;
    s16 v;
    FixedMtx33 rotation;
    u16 mark;
    u16 country;
    u16 region;
};

struct GlobePlaceList {
    u32 count;
    GlobePlace places[GLOBE_PLACE_MAX];
};

// Records of the country member ({u16 kind, u16 u, u16 v}, little-endian,
// one per country code from 0) and of a region member ({u16 u, u16 v} per
// region code): record 0 and countries of kind 2 are skipped, a trailing
// part record is ignored, and places past the list's end are dropped (1
// when some were).
int GlobePlaces_AddCountries(GlobePlaceList *list, const u8 *data, u32 size);
int GlobePlaces_AddRegions(GlobePlaceList *list, u32 country, const u8 *data, u32 size);
// The countries of member 18 and the regions of the country table's rows
// 1-18, each with its rotation; one line names a member whose places did
// not fit.
void GlobePlaces_Load(GlobePlaceList *list, u32 heapId);
// RotY(u) x RotX(-v) x a quarter turn about z.
void GlobePlaces_MakeRotation(FixedMtx33 *out, s16 u, s16 v);
// Every place's mark from the block; the own place (when it is a place
// of the list) gets 3 whatever is stored. Its index, or -1.
s32 GlobePlaces_ApplyMarks(GlobePlaceList *list, const GlobeData *globe, u32 ownCountry, u32 ownRegion);
// The marked place nearest the view's rotation (x against u, y against v),
// within 128 on each and below 256 apart; the first on ties; -1 if none.
s32 GlobePlaces_FindNearest(const GlobePlaceList *list, s32 rotationX, s32 rotationY);

enum GlobeTouchFlags : u32 {
    GLOBE_TOUCH_HELD = 1 << 0,
};

// One frame's input as the control reads it.
struct GlobeInput {
    u32 pressed;
    u32 held;
    bool touchNew;
    bool touchHeld;
    u32 touchX;
    u32 touchY;
};

struct GlobeView {
    s32 rotationX;
    s32 rotationY;  // kept to 0-0xFFFF: turning never stops
    u16 zoom;       // 0 far, 1 near
    u32 touchFlags;
    s32 lastTouchX;
    s32 lastTouchY;
    s32 dragSpeedX;
    s32 dragSpeedY;
    s32 tapCountdown;
    s32 distance;
    FixedVec3 markScale;
};

enum GlobeControlResult : u32 {
    GLOBE_CONTROL_NONE = 0,
    GLOBE_CONTROL_EXIT = 1 << 0,
    GLOBE_CONTROL_SHOW_NAME = 1 << 1,
    GLOBE_CONTROL_HIDE_NAME = 1 << 2,
    GLOBE_CONTROL_ZOOM = 1 << 3,
};

// The far view turned to (x, y).
void GlobeView_Reset(GlobeView *view, s32 rotationX, s32 rotationY);
// One frame of the globe control; nameShown says a place name is up.
u32 GlobeView_Control(GlobeView *view, const GlobeInput *input, bool nameShown);
// One frame of the zoom towards view->zoom; 1 when it is complete.
int GlobeView_ZoomStep(GlobeView *view);
// Globe rotation RotY(y) x RotX(x).
void GlobeView_MakeRotation(const GlobeView *view, FixedMtx33 *out);

enum GlobeModel : u32 {
    GLOBE_MODEL_GLOBE = 0,
    GLOBE_MODEL_POINTER = 1,
    GLOBE_MODEL_MARK_MET = 2,
    GLOBE_MODEL_MARK_OTHER = 3,
    GLOBE_MODEL_MARK_OWN = 4,
    GLOBE_MODEL_COUNT = 5,
};

enum GlobeDrawMode : u32 {
    GLOBE_DRAW_NOTHING = 0,
    GLOBE_DRAW_GLOBE = 1,
    GLOBE_DRAW_CLEAR = 2,
};

enum GlobeWindow : u32 {
    GLOBE_WINDOW_MESSAGE = 0,
    GLOBE_WINDOW_LIST = 1,
    GLOBE_WINDOW_EXIT = 2,
    GLOBE_WINDOW_PLACE_NAME = 3,
    GLOBE_WINDOW_COUNT = 4,
};

inline constexpr u32 GLOBE_STATE_COUNT = 19;
inline constexpr u8 GLOBE_NO_PRINTER = 0xFF;

struct GlobeApp {
    u32 heapId;
    GlobeData *globe;
    const Options *options;
    GlobePlaceList places;
    BgConfig *bg;
    Window windows[GLOBE_WINDOW_COUNT];
    ListMenu *listMenu;
    StringList *strings;
    ChoiceMenu *yesNo;
    MessageLoader *messages;
    u32 messageStep;  // 0 start, 1 printing, 2 done
    u8 printer;
    String *text;
    StringTemplate *stringTemplate;
    Model3DResource models[GLOBE_MODEL_COUNT];
    Model3DObject objects[GLOBE_MODEL_COUNT];
    FixedVec3 globePosition;
    FixedVec3 globeScale;
    GlobeView view;
    Camera *camera;
    FixedVec3 light;
    u32 drawMode;
    u32 freeRotation;
    u32 ownCountry;
    u32 ownRegion;
    u32 chosenCountry;
    u32 chosenRegion;
    u32 foreignPlace;
    u32 placeNameMode;
    u32 textSpeed;
    u32 frameStyle;
    u32 state;
    u32 listRow;     // the row of the country table the region list shows
    bool loadedFont;
    // What the drawing sent in the last frame, for the benchmark.
    u32 drawnMarks;
};

// The running application's block (null when none runs).
GlobeApp *GlobeApp_GetRunning();
