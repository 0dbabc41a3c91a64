#pragma once
// The union room's chat log and the lower screen's panel over it. The log
// (30 entries, kept with the visitors display) holds the latest greetings
// heard in the room: each speaker's name (8 characters), trainer id,
// gender, sentence and how the player knows them. The panel appends every
// new greeting of the beacons and the own greeting whenever it changes,
// keeps the view on the newest three while it showed them, and turns a
// tap on a row into the balloon request of that speaker's figure.
//
// The panel's drawing (archive 74's frames, the windows and buttons) is
// not built here: the task keeps the log, the scroll offset and the touch
// state that drawing will show. Main thread only.
//
// Sources: union_room_log.cpp.
#include "game/system/text/phrase.h"
#include "zul/types.h"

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

struct UnionPanel {
    u32 step;
    UnionRoomVisitors *visitors;
    UnionRoom *unionRoom;
    FieldSystem *fieldSystem;
    const TrainerInfo *ownTrainer;
    UnionRoomLog *log;
    u16 countSeen;
    u16 scroll;
    u8 scrollbarShown;
    u32 redraw;
    SysTask *task;
};

// The panel's task (priority 4) over the room the field holds; null
// without one or heap room.
UnionPanel *UnionPanel_New(FieldSystem *fieldSystem, UnionRoomVisitors *visitors, UnionRoom *room,
    const TrainerInfo *ownTrainer);
// 1 for a running panel; one still setting up is freed as well (a map
// left within its first frames would lose it otherwise) and gives 0.
u32 UnionPanel_Delete(UnionPanel *panel);
// One frame: the log update, then the scrollbar; skipped while the
// visitors display has gone.
void UnionPanel_Step(UnionPanel *panel, bool fieldTaskRuns);
// Appends a greeting (no newness check) and keeps the view.
void UnionPanel_Append(UnionPanel *panel, const u16 *name, u32 gender, u32 trainerId, const Sentence *sentence);
// Scrolls by one row up (-1) or down (1) within the log; 1 when it moved.
u32 UnionPanel_Scroll(UnionPanel *panel, s32 rows);
// A tap on row 0-2: the speaker's shown figure (or the own one) gets a
// balloon; 1 when one was asked for (the panel's sound plays).
u32 UnionPanel_Tap(UnionPanel *panel, u32 row, u32 ownTrainerId);
