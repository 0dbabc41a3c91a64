#pragma once
// The union room's chat log and the lower screen's panel over it. The log
// (30 entries, kept with the visitors display) holds the latest greetings
// heard in the room: each speaker's name (8 characters), trainer id,
// gender, sentence and how the player knows them. The panel appends every
// new greeting of the beacons and the own greeting whenever it changes,
// keeps the view on the newest three while it showed them, and turns a
// tap on a row into the balloon request of that speaker's figure.
//
// The panel draws on the field's sub layers 0-3 (archive 74's frames on
// layer 3, each row's three windows on layers 0-2) with three buttons
// (up, down, the scrollbar's thumb) as sub-screen sprites; without the
// field's BG config or archive 74 it keeps the log and the view alone.
// Main thread only.
//
// Sources: union_room_log.cpp (log, task, view), union_room_panel.cpp
// (the panel's screen and touch input).
#include "game/graphics/bg/window.h"
#include "game/system/text/phrase.h"
#include "zul/types.h"

struct BgConfig;
struct MessageLoader;
struct ScreenBlock;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct StringTemplate;

struct FieldSystem;
struct SysTask;
struct TrainerInfo;
struct UnionRoom;
struct UnionRoomVisitors;

inline constexpr u32 UNION_LOG_ENTRIES = 30;
inline constexpr u32 UNION_LOG_ROWS = 3;
inline constexpr u32 HEAP_ID_UNION_LOG = 89;
inline constexpr u32 UNION_LOG_HEAP_SIZE = 10000;
inline constexpr s32 UNION_LOG_NO_RELATION = -1;
inline constexpr s32 UNION_LOG_RELATION_SELF = 16;
inline constexpr u32 UNION_PANEL_SOUND = 1509;
inline constexpr u32 UNION_PANEL_ARCHIVE = 74;
inline constexpr u32 UNION_PANEL_TEXT_BANK = 635;
inline constexpr u32 UNION_PANEL_RELATION_TEXT = 208;
inline constexpr u32 UNION_PANEL_BUTTONS = 3;
inline constexpr s32 UNION_PANEL_HELD_NONE = -1;
inline constexpr s32 UNION_PANEL_HELD_UP = -2;
inline constexpr s32 UNION_PANEL_HELD_DOWN = -3;
inline constexpr s32 UNION_PANEL_HELD_SCROLLBAR = 3;
inline constexpr u32 UNION_PANEL_PRESS_MAX = 5;

struct UnionRoomLogEntry {
    u16 name[9];
    Sentence sentence;
    u32 trainerId;
    u32 gender;
    // none, the met-players record that knows the speaker (0-15), or the
    // player's own record (16).
    s32 relation;
};

struct UnionRoomLog {
    UnionRoomLogEntry entries[UNION_LOG_ENTRIES];
    u32 count;
    u32 head; // the oldest entry once full
};

// Heap 89 (at the tail of heap 11, or of heap 3 where no field heap
// exists) and the log on it; null without room.
UnionRoomLog *UnionRoomLog_New();
void UnionRoomLog_Free(UnionRoomLog *log);
// The entry n rows after the oldest (n below the count), else null.
const UnionRoomLogEntry *UnionRoomLog_Get(const UnionRoomLog *log, u32 n);

enum UnionPanelStep : u32 {
    UNION_PANEL_SET_UP = 0,
    UNION_PANEL_SET_UP_SPRITES = 1,
    UNION_PANEL_RUNNING = 2,
    UNION_PANEL_DELETED = 3,
};

enum UnionPanelButton : u32 {
    UNION_PANEL_BUTTON_UP = 0,
    UNION_PANEL_BUTTON_DOWN = 1,
    UNION_PANEL_BUTTON_THUMB = 2,
};

struct UnionPanelRow {
    Window name;
    Window sentence;
    Window relation;
    u32 style; // the speaker's gender
    s32 press; // 0-5, the row's sink while pressed
};

struct UnionPanel {
    u32 step;
    UnionRoomVisitors *visitors;
    UnionRoom *unionRoom;
    FieldSystem *fieldSystem;
    const TrainerInfo *ownTrainer;
    BgConfig *bgConfig;
    StringTemplate *stringTemplate;
    MessageLoader *texts;
    void *screenFile;
    const ScreenBlock *frames; // 32 x 48 tiles: two styles of three frames
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    SpriteHandle *buttons[UNION_PANEL_BUTTONS];
    s32 held; // row 0-2, 3 the scrollbar, UNION_PANEL_HELD_* otherwise
    UnionPanelRow rows[UNION_LOG_ROWS];
    UnionRoomLog *log;
    u16 countSeen;
    u16 previousCount;
    u16 scroll;
    u8 scrollbarShown;
    u32 previousScroll;
    u32 previousPressSum;
    u32 redraw;
    u8 touchTick;
    s8 touchCountdown;
    u8 touchDelay;
    u8 touchInterval;
    u32 notDragging;
    s16 pressed[2];
    u8 stopped[2]; // a button frozen in its pressed look
    u8 drawn; // the screen was set up
    SysTask *task;
};

// The panel's task (priority 4) over the room the field holds, drawn
// with the field's BG config (null: nothing drawn); null without a room
// or heap room.
UnionPanel *UnionPanel_New(FieldSystem *fieldSystem, UnionRoomVisitors *visitors, UnionRoom *room,
    const TrainerInfo *ownTrainer, BgConfig *bgConfig = nullptr);
// 1 for a running panel; one still setting up is freed as well (a map
// left within its first frames would lose it otherwise) and gives 0.
u32 UnionPanel_Delete(UnionPanel *panel);
// One frame: set-up in steps 0 and 1, then the touch tick, the log
// update, the scrollbar, the input, the row redraw and press animation
// and the buttons' looks; skipped while the visitors display has gone.
// A running field task stops the log update and the input.
void UnionPanel_Step(UnionPanel *panel, bool fieldTaskRuns);
// Appends a greeting (no newness check) and keeps the view.
void UnionPanel_Append(UnionPanel *panel, const u16 *name, u32 gender, u32 trainerId, const Sentence *sentence);
// Scrolls by one row up (-1) or down (1) within the log; 1 when it moved.
u32 UnionPanel_Scroll(UnionPanel *panel, s32 rows);
// A tap on row 0-2: the speaker's shown figure (or the own one) gets a
// balloon; 1 when one was asked for (the panel's sound plays).
u32 UnionPanel_Tap(UnionPanel *panel, u32 row, u32 ownTrainerId);

// The panel's screen (union_room_panel.cpp), run by the task's steps.
void UnionPanel_SetUpLayers(UnionPanel *panel);
void UnionPanel_SetUpSprites(UnionPanel *panel);
void UnionPanel_TickTouch(UnionPanel *panel);
void UnionPanel_HandleInput(UnionPanel *panel);
void UnionPanel_Draw(UnionPanel *panel);
void UnionPanel_FreeScreen(UnionPanel *panel);
