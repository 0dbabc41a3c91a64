#pragma once
// The world clock's time panels as state: the ring of the last three
// picked places, the bands' sky scenes by hour, the line-by-line slide-in
// of a new pick, and the rising hour icons with their paths, joins and
// masks. Drawing goes through WorldClockPanelDraw so the state can run
// without a screen.
//
// A fourth pick drops the oldest; a pick already shown is refused by the
// clock (WorldClockPanels_Contains). Hours outside 0-23 read modulo 24.
//
// Main thread. Sources: world_clock_panels.cpp.
#include "zul/types.h"

inline constexpr u32 WORLD_CLOCK_BANDS = 3;
inline constexpr u32 WORLD_CLOCK_BAND_LINES = 6;
inline constexpr u32 WORLD_CLOCK_LINES = WORLD_CLOCK_BANDS * WORLD_CLOCK_BAND_LINES;
inline constexpr u32 WORLD_CLOCK_ICONS = 12;
inline constexpr u32 WORLD_CLOCK_SCENES = 5;
inline constexpr s32 WORLD_CLOCK_NO_SCENE = 5;
inline constexpr u32 WORLD_CLOCK_NO_HOUR = 255;
inline constexpr u16 WORLD_CLOCK_ICON_PAUSE = 128;
inline constexpr u32 WORLD_CLOCK_ICON_SOUND = 1473;

u32 WorldClock_SceneOfHour(u32 hour);
u32 WorldClock_IconOfHour(u32 hour);

struct WorldClockChoice {
    u32 hour;
    u32 country;
    u32 region;
};

struct WorldClockRing {
    WorldClockChoice slots[4];
    u16 read, write, count;
};
void WorldClockRing_Add(WorldClockRing *ring, const WorldClockChoice &choice);
// Selection n, 0 the newest; false when there is none.
bool WorldClockRing_Get(const WorldClockRing *ring, u32 n, WorldClockChoice *out);

struct WorldClockIconPath {
    s16 startX, startY, endX, endY;
    u16 steps, amplitude, period;
};
// Icon 0-11 at band position 0-2 (others read 0).
WorldClockIconPath WorldClock_GetIconPath(u32 icon, u32 position);

struct WorldClockIcon {
    WorldClockIconPath path;
    u8 used;
    u8 icon;
    u8 joinedStart, joinedEnd;
    u8 shown;
    s32 steps, wobble; // counters
    s32 x, y; // on the top screen
    // Window 0's range while it hides the icon's edge; off when on is 0.
    u8 maskOn;
    s32 maskTop, maskBottom;
};
void WorldClockIcon_Start(WorldClockIcon *icon);
// One frame; true once past its last step (hidden). An unused position is
// finished at once.
bool WorldClockIcon_Step(WorldClockIcon *icon);

// What the panels ask the screen to do; any may be null.
struct WorldClockPanelDraw {
    void *context;
    void (*bandTexts)(void *context, u32 band, const WorldClockChoice &choice, u32 scene);
    // Step 0 the blank line, step 1 the band's own line.
    void (*line)(void *context, u32 step, u32 row, u32 band, u32 bandLine);
    void (*hideIcons)(void *context);
    void (*playSound)(void *context, u32 effect, bool play);
};

enum WorldClockPanelState : u16 {
    WORLD_CLOCK_PANELS_IDLE = 0,
    WORLD_CLOCK_PANELS_REBUILD = 1,
    WORLD_CLOCK_PANELS_SLIDE = 2,
    WORLD_CLOCK_PANELS_TO_FAST = 3,
    WORLD_CLOCK_PANELS_SLIDE_FAST = 4,
};

struct WorldClockPanels {
    u16 state;
    WorldClockRing ring;
    u16 slideCounter;
    u16 linesToReveal;
    struct {
        u8 started;
        u8 step;
    } lines[WORLD_CLOCK_LINES];
    s32 bandScene[WORLD_CLOCK_BANDS];
    WorldClockIcon icons[WORLD_CLOCK_BANDS];
    u16 sequence; // band position whose icon moves
    u16 pause;
    u8 soundPlaying;
    WorldClockPanelDraw draw;
};

void WorldClockPanels_Init(WorldClockPanels *panels, const WorldClockPanelDraw *draw);
void WorldClockPanels_Run(WorldClockPanels *panels);
u32 WorldClockPanels_Contains(const WorldClockPanels *panels, const WorldClockChoice &choice);
// 1 when the choice was taken (idle only); a slow slide turns fast.
u32 WorldClockPanels_Offer(WorldClockPanels *panels, const WorldClockChoice &choice);
