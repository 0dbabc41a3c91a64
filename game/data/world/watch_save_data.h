#pragma once
// The watch's save data (save block 5, 280 bytes): whether the player owns
// the watch, the registered applets (ids 0-24) and the one shown, the step
// counter, the alarm, a drawing, the calendar marks of one month, six map
// markers and the last twelve creatures obtained, oldest first. A new block
// has applet 0 registered and the step counter stopped; registering applet
// 3 starts it. Numbers outside their range (applet, colour, day, marker,
// history entry, or a stored shown index above 24) are failed checks that
// change nothing and read 0.
// Sources: watch_save_data.cpp.
#include "zul/types.h"

#include <cstddef>

struct BoxCreatureRecord;
struct SaveData;

inline constexpr u32 WATCH_APPLET_COUNT = 25;
inline constexpr u32 WATCH_DRAWING_SIZE = 120;
inline constexpr u32 WATCH_MARKER_COUNT = 6;
inline constexpr u32 WATCH_HISTORY_COUNT = 12;
inline constexpr u32 WATCH_APPLET_STEP_COUNTER = 3;

enum WatchFlag : u8 {
    WATCH_FLAG_OWNED = 1 << 0,
    WATCH_FLAG_STEPS_RUNNING = 1 << 1,
    WATCH_FLAG_DRAWING = 1 << 2,
};

struct WatchHistoryEntry {
    u16 species; // 0 ends the list
    u16 iconForm;
    u32 form;
};

struct WatchSaveData {
    u8 flags; // bits 3-5 the colour scheme
    u8 appletCount;
    u8 shownApplet;
    u8 registered[WATCH_APPLET_COUNT];
    u8 reserved28[8];
    u32 steps;
    u16 alarm; // bit 0 on, bits 1-5 hour, bits 6-11 minute
    u8 drawing[WATCH_DRAWING_SIZE];
    u8 reserved162[2];
    u32 calendarMarks; // bit d - 1 for day d
    u8 calendarMonth;
    u8 markers[WATCH_MARKER_COUNT][2];
    u8 reserved181[3];
    WatchHistoryEntry history[WATCH_HISTORY_COUNT];
};
static_assert(sizeof(WatchSaveData) == 280);
static_assert(offsetof(WatchSaveData, steps) == 36);
static_assert(offsetof(WatchSaveData, alarm) == 40);
static_assert(offsetof(WatchSaveData, drawing) == 42);
static_assert(offsetof(WatchSaveData, calendarMarks) == 164);
static_assert(offsetof(WatchSaveData, markers) == 169);
static_assert(offsetof(WatchSaveData, history) == 184);

u32 WatchSaveData_Size();
void WatchSaveData_Init(void *block);
WatchSaveData *SaveData_GetWatchSaveData(SaveData *save);

void WatchSaveData_GiveWatch(WatchSaveData *watch);
u32 WatchSaveData_HasWatch(const WatchSaveData *watch);

u32 WatchSaveData_IsAppletRegistered(const WatchSaveData *watch, u32 applet);
// 1 when newly registered; 0 when it already was or no room is left.
u32 WatchSaveData_RegisterApplet(WatchSaveData *watch, u32 applet);
u32 WatchSaveData_GetShownApplet(const WatchSaveData *watch);
// Both give the new index, the old one when no other applet is registered.
u32 WatchSaveData_ShowNextApplet(WatchSaveData *watch);
u32 WatchSaveData_ShowPreviousApplet(WatchSaveData *watch);

u32 WatchSaveData_GetColour(const WatchSaveData *watch);
void WatchSaveData_SetColour(WatchSaveData *watch, u32 colour);

u32 WatchSaveData_GetSteps(const WatchSaveData *watch);
// Stored only while the step counter runs.
void WatchSaveData_SetSteps(WatchSaveData *watch, u32 steps);

u32 WatchSaveData_IsAlarmOn(const WatchSaveData *watch);
void WatchSaveData_GetAlarm(const WatchSaveData *watch, u32 *hour, u32 *minute);
void WatchSaveData_SetAlarm(WatchSaveData *watch, u32 on, u32 hour, u32 minute);

// Marking a day of another month forgets the old month's marks.
void WatchSaveData_MarkDay(WatchSaveData *watch, u32 month, u32 day);
void WatchSaveData_UnmarkDay(WatchSaveData *watch, u32 month, u32 day);
u32 WatchSaveData_IsDayMarked(const WatchSaveData *watch, u32 month, u32 day);

void WatchSaveData_SetMarker(WatchSaveData *watch, u32 marker, u32 x, u32 y);
void WatchSaveData_GetMarker(const WatchSaveData *watch, u32 marker, u32 *x, u32 *y);

u32 WatchSaveData_HasDrawing(const WatchSaveData *watch);
void WatchSaveData_GetDrawing(const WatchSaveData *watch, u8 *out);
void WatchSaveData_SetDrawing(WatchSaveData *watch, const u8 *drawing);

// With twelve entries the oldest is dropped.
void WatchSaveData_LogCreature(WatchSaveData *watch, const BoxCreatureRecord *creature);
u32 WatchSaveData_CountHistory(const WatchSaveData *watch);
void WatchSaveData_GetHistoryEntry(const WatchSaveData *watch, u32 entry, u32 *species, u32 *iconForm);
u32 WatchSaveData_GetHistoryForm(const WatchSaveData *watch, u32 entry);

// The names the watch's applets and device use.
u32 WatchSaveData_GetSize();
void WatchSaveData_MarkOwned(WatchSaveData *watch);
void WatchSaveData_SetObtained(WatchSaveData *watch);
u32 WatchSaveData_IsObtained(const WatchSaveData *watch);
u32 WatchSaveData_GetCurrentApplet(const WatchSaveData *watch);
u32 WatchSaveData_NextApplet(WatchSaveData *watch);
u32 WatchSaveData_PreviousApplet(WatchSaveData *watch);
u32 WatchSaveData_GetColor(const WatchSaveData *watch);
void WatchSaveData_SetColor(WatchSaveData *watch, u32 colour);
u32 WatchSaveData_GetStepCount(const WatchSaveData *watch);
void WatchSaveData_SetStepCount(WatchSaveData *watch, u32 steps);
void WatchSaveData_GetAlarmTime(const WatchSaveData *watch, u32 *hour, u32 *minute);
void WatchSaveData_MarkCalendarDay(WatchSaveData *watch, u32 month, u32 day);
void WatchSaveData_UnmarkCalendarDay(WatchSaveData *watch, u32 month, u32 day);
u32 WatchSaveData_IsCalendarDayMarked(const WatchSaveData *watch, u32 month, u32 day);
void WatchSaveData_SetMapMarker(WatchSaveData *watch, u32 marker, u32 x, u32 y);
void WatchSaveData_GetMapMarker(const WatchSaveData *watch, u32 marker, u32 *x, u32 *y);
u32 WatchSaveData_GetCreatureLogCount(const WatchSaveData *watch);
void WatchSaveData_GetCreatureLogEntry(const WatchSaveData *watch, u32 entry, u32 *species, u32 *iconForm);
u32 WatchSaveData_GetCreatureLogValue(const WatchSaveData *watch, u32 entry);
