#pragma once
// The world clock's places and controls: the table of every country and
// region of the globe with the tag the room's place list gives it, the
// stylus record, the globe's turning by keys or drags, the zoom's
// animation, the choice of the place under the view's centre and its
// local hour.
//
// The table holds at most 1,024 places; the archive's further records are
// ignored. Members shorter than their records, countries outside the list
// and unknown rows add nothing. Angles are 16-bit turns (65,536 a turn);
// distances are 20.12 fixed point.
//
// The screen (world_clock_screen.cpp) is the manager's sub-application 1:
// the globe and its markers on the touch screen, the time panels on the
// top screen, and the exit question.
//
// Main thread. Sources: world_clock_places.cpp, world_clock_controls.cpp,
// world_clock_screen.cpp.
#include "fx/fx_types.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

inline constexpr u32 WORLD_CLOCK_MAX_PLACES = 1024;
inline constexpr u32 WORLD_CLOCK_PLACE_ARCHIVE = 102;
inline constexpr u32 WORLD_CLOCK_COUNTRY_MEMBER = 18;
inline constexpr u16 WORLD_CLOCK_TAG_PRESENT = 0;
inline constexpr u16 WORLD_CLOCK_TAG_SHARED = 1;
inline constexpr u16 WORLD_CLOCK_TAG_NONE = 3;
// The place whose longitude the time of day belongs to.
inline constexpr u16 WORLD_CLOCK_REFERENCE_COUNTRY = 219;
inline constexpr u16 WORLD_CLOCK_REFERENCE_REGION = 3;
inline constexpr s32 WORLD_CLOCK_TILT_LIMIT = 15872;
inline constexpr s32 WORLD_CLOCK_FAR = 296 << 12;
inline constexpr s32 WORLD_CLOCK_NEAR = 80 << 12;
inline constexpr s32 WORLD_CLOCK_FAR_SCALE = 4096;
inline constexpr s32 WORLD_CLOCK_NEAR_SCALE = 768;
inline constexpr u32 WORLD_CLOCK_PICK_RANGE = 128;
inline constexpr u32 WORLD_CLOCK_PICK_DISTANCE = 256;

struct WorldClockPlace {
    s16 latitude;
    s16 longitude;
    u16 tag;
    u16 country;
    u16 region;
    FixedMtx33 rotation; // the marker's, before the globe's
};

struct WorldClockPlaceTable {
    s32 count;
    WorldClockPlace places[WORLD_CLOCK_MAX_PLACES];
};

// Countries from member 18 (kind 2: the country's places are its regions),
// then each region row's member. A null list tags every place 3.
void WorldClockPlaceTable_Load(WorldClockPlaceTable *table, const LobbyPlaceList *list, u32 heapId);
// The index, or the count when absent.
s32 WorldClockPlaceTable_Find(const WorldClockPlaceTable *table, u32 country, u32 region);
// An index outside the table reads as none (tag 3, country 0).
u16 WorldClockPlaceTable_GetTag(const WorldClockPlaceTable *table, s32 index);
void WorldClockPlaceTable_GetAngles(const WorldClockPlaceTable *table, s32 index, s16 *latitude, s16 *longitude);
u16 WorldClockPlaceTable_GetCountry(const WorldClockPlaceTable *table, s32 index);
u16 WorldClockPlaceTable_GetRegion(const WorldClockPlaceTable *table, s32 index);

// The globe's turn: x the tilt (latitude), y the spin (longitude).
struct WorldClockAngles {
    s32 x;
    u16 y;
    u16 z;
};
inline constexpr WorldClockAngles WORLD_CLOCK_START_ANGLES = { 6720, 31744, 0 };

// 1 and the angles turned to the place (z kept) when it is marked.
u32 WorldClock_TurnToPlace(const WorldClockPlaceTable *table, WorldClockAngles *angles, u32 country, u32 region);

// The place nearest the centre within 256 units (first on a tie); -1 when
// no marked place is near.
s32 WorldClock_ChoosePlace(const WorldClockPlaceTable *table, const WorldClockAngles *angles);
// The place's hour 0-23 from the time of day's hour; without the reference
// place the time's own hour less 4.
u32 WorldClock_GetLocalHour(const WorldClockPlaceTable *table, s32 index, LobbyTimeOfDay time);

enum WorldClockTouchBits : u32 {
    WORLD_CLOCK_TOUCH_TAP = 0x01,
    WORLD_CLOCK_TOUCH_BACK = 0x02,
    WORLD_CLOCK_DRAG_RIGHT = 0x10,
    WORLD_CLOCK_DRAG_LEFT = 0x20,
    WORLD_CLOCK_DRAG_UP = 0x40,
    WORLD_CLOCK_DRAG_DOWN = 0x80,
};

struct WorldClockTouch {
    u32 state;
    s32 held;
    s32 lastX, lastY;
    s32 speedX, speedY;
    s32 tapDelay;
};
// One frame of the stylus: newly touched, held, and where.
void WorldClockTouch_Update(WorldClockTouch *touch, bool newTouch, bool held, s32 x, s32 y);

struct WorldClockZoom {
    s32 distance;
    u16 mode; // 0 far, 1 near
    u16 animating;
    s32 markerScale;
};
inline constexpr WorldClockZoom WORLD_CLOCK_START_ZOOM = { WORLD_CLOCK_FAR, 0, 0, WORLD_CLOCK_FAR_SCALE };
void WorldClockZoom_Toggle(WorldClockZoom *zoom);
// One frame; true on the frame the animation ends (and after).
bool WorldClockZoom_Step(WorldClockZoom *zoom);

// One frame of turning by keys (new and held masks of input.h) or drags;
// 1 when A or a tap asks for the zoom.
u32 WorldClock_Rotate(WorldClockAngles *angles, const WorldClockZoom *zoom, u32 newKeys, u32 heldKeys,
    const WorldClockTouch *touch);

inline constexpr u32 WORLD_CLOCK_HEAP_ID = 105;
inline constexpr u32 WORLD_CLOCK_HEAP_SIZE = 0x50000;
inline constexpr u32 WORLD_CLOCK_ARCHIVE = 163;
inline constexpr u32 WORLD_CLOCK_BANK = 696;

// What the running clock shows (tests, the golden walk).
struct WorldClockView {
    u32 mainState;
    u32 state; // the clock's own: 0 watching, 1 zooming, 2-3 the question
    WorldClockAngles angles;
    WorldClockZoom zoom;
    u32 markersDrawn; // last frame
    u32 panelsState;
    u32 selections;
    u32 questionShown;
};
// 0 while no clock runs.
u32 WorldClock_GetView(WorldClockView *view);
// One frame's 3D drawing of the running clock (the bench).
void WorldClock_DrawForTests();
// Every place of the running clock's table marked, by turns present and
// shared (the bench: a room's list marks at most 50).
void WorldClock_MarkEveryPlaceForTests();

s32 WorldClock_Init(Process *process, u32 *state);
s32 WorldClock_Main(Process *process, u32 *state);
s32 WorldClock_Exit(Process *process, u32 *state);
extern const ProcessTemplate WorldClock_ProcessTemplate;
