/*
 * Works on the watch's save block in place: SaveData_GetWatchSaveData fetches it, and the other
 * functions read or change it through that pointer. WatchSaveData_Init has to fill the block
 * first, because the getters rely on the flags, counts and list end it sets. Applet, day and
 * marker numbers pass a shared range check before they serve as an index or a shift. Small values
 * are packed together, the on/off states and the colour in flags and the alarm in 16 bits. The
 * later functions only forward to the earlier ones under other names.
 */
#include "game/data/world/watch_save_data.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature_icon.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

constexpr u32 kSaveBlockWatch = 5;
constexpr u8 kColourShift = 3;
constexpr u8 kColourMask = 0x7 << kColourShift;
// Bits 0 to 5, which are the three WatchFlag bits and the three colour bits. Bits 6 and 7 lie
// outside the mask, so WatchSaveData_Init leaves them as the block had them.
constexpr u8 kNewGameClearedFlags = 0x3F;
// Start x and y of each marker, copied byte for byte into markers, so the table must keep the
// shape of that field.
constexpr u8 kMarkerStart[WATCH_MARKER_COUNT][2] = {
    { 104, 152 }, { 120, 152 }, { 136, 152 }, { 152, 152 }, { 168, 152 }, { 184, 152 },
};

bool IsApplet(u32 applet)
{
    if (applet >= WATCH_APPLET_COUNT) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

bool IsDay(u32 day)
{
    // Day 0 would turn day - 1 into a huge shift count. Days 1 to 32 give shifts of 0 to 31, which
    // fit the 32-bit calendarMarks.
    if (day == 0 || day > 32) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

bool IsMarker(u32 marker)
{
    if (marker >= WATCH_MARKER_COUNT) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

// A stored index above 24 (a foreign save) walks from applet 0.
u32 StepShown(WatchSaveData *watch, u32 step)
{
    u32 start = watch->shownApplet < WATCH_APPLET_COUNT ? watch->shownApplet : 0;
    u32 index = start;
    // The step is taken before the test, so the applet now shown is not found again at once. The
    // walk ends at the first registered applet or back at start, so it stops even when nothing
    // else is registered.
    do {
        // A step of 24 walks backwards: from applet 0, (0 + 24) % 25 is 24, without a negative
        // value in an unsigned type.
        index = (index + step) % WATCH_APPLET_COUNT;
    } while (index != start && watch->registered[index] == 0);
    watch->shownApplet = static_cast<u8>(index);
    return index;
}

const WatchHistoryEntry *HistoryAt(const WatchSaveData *watch, u32 entry)
{
    // The range test comes first so that history is not read past its end. A slot within range but
    // beyond the end of the list has species 0 and is refused too.
    if (entry >= WATCH_HISTORY_COUNT || watch->history[entry].species == 0) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &watch->history[entry];
}

} // namespace

u32 WatchSaveData_Size()
{
    return sizeof(WatchSaveData);
}

void WatchSaveData_Init(void *block)
{
    auto *watch = static_cast<WatchSaveData *>(block);
    std::memset(watch->registered, 0, sizeof watch->registered);
    std::memset(watch->reserved28, 0, sizeof watch->reserved28 - 1);
    watch->appletCount = 0;
    watch->shownApplet = 0;
    // Clearing the drawing flag is enough to drop an old drawing: its bytes stay, but
    // WatchSaveData_GetDrawing no longer copies them.
    watch->flags &= static_cast<u8>(~kNewGameClearedFlags);
    watch->steps = 0;
    watch->alarm = 0;
    watch->calendarMonth = 1;
    watch->calendarMarks = 0;
    std::memcpy(watch->markers, kMarkerStart, sizeof watch->markers);
    std::memset(watch->history, 0, sizeof watch->history);
    // Has to follow the clears above, as it refuses an applet that is already registered and adds
    // one to appletCount.
    WatchSaveData_RegisterApplet(watch, 0);
}

WatchSaveData *SaveData_GetWatchSaveData(SaveData *save)
{
    return static_cast<WatchSaveData *>(SaveData_GetBlock(save, kSaveBlockWatch));
}

void WatchSaveData_GiveWatch(WatchSaveData *watch)
{
    watch->flags |= WATCH_FLAG_OWNED;
}

u32 WatchSaveData_HasWatch(const WatchSaveData *watch)
{
    // The owned flag is bit 0, so the masked value is already 0 or 1.
    return watch->flags & WATCH_FLAG_OWNED;
}

u32 WatchSaveData_IsAppletRegistered(const WatchSaveData *watch, u32 applet)
{
    return IsApplet(applet) ? watch->registered[applet] : 0;
}

u32 WatchSaveData_RegisterApplet(WatchSaveData *watch, u32 applet)
{
    // The id is checked first because it indexes registered. The count and the registered byte
    // change together below, so a count of 25 means that no applet is left.
    if (!IsApplet(applet) || watch->appletCount > WATCH_APPLET_COUNT - 1 || watch->registered[applet] != 0) {
        return 0;
    }
    watch->registered[applet] = 1;
    watch->appletCount++;
    if (applet == WATCH_APPLET_STEP_COUNTER) {
        watch->flags |= WATCH_FLAG_STEPS_RUNNING;
    }
    return 1;
}

u32 WatchSaveData_GetShownApplet(const WatchSaveData *watch)
{
    return watch->shownApplet;
}

u32 WatchSaveData_ShowNextApplet(WatchSaveData *watch)
{
    return StepShown(watch, 1);
}

u32 WatchSaveData_ShowPreviousApplet(WatchSaveData *watch)
{
    return StepShown(watch, WATCH_APPLET_COUNT - 1);
}

u32 WatchSaveData_GetColour(const WatchSaveData *watch)
{
    return (watch->flags & kColourMask) >> kColourShift;
}

void WatchSaveData_SetColour(WatchSaveData *watch, u32 colour)
{
    if (colour > 7) {
        Debug_AssertFailed();
        return;
    }
    // Only bits 3 to 5 change, so the other flags survive. Colour 5 is stored as 0x28, and
    // WatchSaveData_GetColour shifts it back to 5.
    watch->flags = static_cast<u8>((watch->flags & ~kColourMask) | colour << kColourShift);
}

u32 WatchSaveData_GetSteps(const WatchSaveData *watch)
{
    return watch->steps;
}

void WatchSaveData_SetSteps(WatchSaveData *watch, u32 steps)
{
    if ((watch->flags & WATCH_FLAG_STEPS_RUNNING) != 0) {
        watch->steps = steps;
    }
}

u32 WatchSaveData_IsAlarmOn(const WatchSaveData *watch)
{
    return watch->alarm & 1;
}

void WatchSaveData_GetAlarm(const WatchSaveData *watch, u32 *hour, u32 *minute)
{
    *hour = watch->alarm >> 1 & 0x1F;
    *minute = watch->alarm >> 6 & 0x3F;
}

void WatchSaveData_SetAlarm(WatchSaveData *watch, u32 on, u32 hour, u32 minute)
{
    // Each part is cut to its bits, not refused: minute 64 is stored as 0. On at 7:30 becomes 1 +
    // 14 + 1920 = 1935, from which WatchSaveData_GetAlarm reads 7 and 30 again.
    watch->alarm = static_cast<u16>((on & 1) | (hour & 0x1F) << 1 | (minute & 0x3F) << 6);
}

void WatchSaveData_MarkDay(WatchSaveData *watch, u32 month, u32 day)
{
    if (!IsDay(day)) {
        return;
    }
    if (watch->calendarMonth != month) {
        watch->calendarMonth = static_cast<u8>(month);
        watch->calendarMarks = 0;
    }
    // Day 1 sets bit 0 and day 31 sets bit 30. Marking a day twice changes nothing.
    watch->calendarMarks |= 1u << (day - 1);
}

void WatchSaveData_UnmarkDay(WatchSaveData *watch, u32 month, u32 day)
{
    if (!IsDay(day)) {
        return;
    }
    // Unmarking switches the month as well. The new month starts empty, so no bit is left to
    // clear.
    if (watch->calendarMonth != month) {
        watch->calendarMonth = static_cast<u8>(month);
        watch->calendarMarks = 0;
        return;
    }
    watch->calendarMarks &= ~(1u << (day - 1));
}

u32 WatchSaveData_IsDayMarked(const WatchSaveData *watch, u32 month, u32 day)
{
    // Asking about another month gives 0 and, unlike marking and unmarking, does not switch the
    // stored month.
    if (!IsDay(day) || watch->calendarMonth != month) {
        return 0;
    }
    return watch->calendarMarks >> (day - 1) & 1;
}

void WatchSaveData_SetMarker(WatchSaveData *watch, u32 marker, u32 x, u32 y)
{
    if (IsMarker(marker)) {
        // Coordinates keep only their low 8 bits, so 256 is stored as 0.
        watch->markers[marker][0] = static_cast<u8>(x);
        watch->markers[marker][1] = static_cast<u8>(y);
    }
}

void WatchSaveData_GetMarker(const WatchSaveData *watch, u32 marker, u32 *x, u32 *y)
{
    bool known = IsMarker(marker);
    *x = known ? watch->markers[marker][0] : 0;
    *y = known ? watch->markers[marker][1] : 0;
}

u32 WatchSaveData_HasDrawing(const WatchSaveData *watch)
{
    return (watch->flags & WATCH_FLAG_DRAWING) != 0 ? 1 : 0;
}

void WatchSaveData_GetDrawing(const WatchSaveData *watch, u8 *out)
{
    // Without a drawing, out is left as it was, so a caller that reads it regardless has to fill
    // it first. It needs room for WATCH_DRAWING_SIZE bytes.
    if (WatchSaveData_HasDrawing(watch)) {
        std::memcpy(out, watch->drawing, sizeof watch->drawing);
    }
}

void WatchSaveData_SetDrawing(WatchSaveData *watch, const u8 *drawing)
{
    std::memcpy(watch->drawing, drawing, sizeof watch->drawing);
    watch->flags |= WATCH_FLAG_DRAWING;
}

void WatchSaveData_LogCreature(WatchSaveData *watch, const BoxCreatureRecord *creature)
{
    u32 count = WatchSaveData_CountHistory(watch);
    if (count == WATCH_HISTORY_COUNT) {
        // Source and target overlap, hence memmove. Entries 1 to 11 move to 0 to 10, and the new
        // entry then overwrites slot 11.
        std::memmove(&watch->history[0], &watch->history[1], sizeof watch->history[0] * (WATCH_HISTORY_COUNT - 1));
        count = WATCH_HISTORY_COUNT - 1;
    }
    WatchHistoryEntry &entry = watch->history[count];
    // A species of 0 would read as the end of the list: such an entry is not counted, and the next
    // call writes over it.
    entry.species = static_cast<u16>(BoxCreature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr));
    entry.iconForm = static_cast<u16>(CreatureIcon_GetForm(creature));
    entry.form = BoxCreature_GetValue(creature, CREATURE_VALUE_FORM, nullptr);
}

// No count is stored, so the entries are scanned up to the first with species 0. This holds while
// the list has no gaps, which WatchSaveData_LogCreature keeps up by adding at the counted end.
u32 WatchSaveData_CountHistory(const WatchSaveData *watch)
{
    u32 count = 0;
    while (count < WATCH_HISTORY_COUNT && watch->history[count].species != 0) {
        count++;
    }
    return count;
}

void WatchSaveData_GetHistoryEntry(const WatchSaveData *watch, u32 entry, u32 *species, u32 *iconForm)
{
    const WatchHistoryEntry *found = HistoryAt(watch, entry);
    *species = found != nullptr ? found->species : 0;
    *iconForm = found != nullptr ? found->iconForm : 0;
}

u32 WatchSaveData_GetHistoryForm(const WatchSaveData *watch, u32 entry)
{
    const WatchHistoryEntry *found = HistoryAt(watch, entry);
    return found != nullptr ? found->form : 0;
}

// Each function from here on passes its arguments to one above, so checks and results are the same
// under both names. Behaviour is changed above, not here.
u32 WatchSaveData_GetSize()
{
    return WatchSaveData_Size();
}

void WatchSaveData_MarkOwned(WatchSaveData *watch)
{
    WatchSaveData_GiveWatch(watch);
}

void WatchSaveData_SetObtained(WatchSaveData *watch)
{
    WatchSaveData_GiveWatch(watch);
}

u32 WatchSaveData_IsObtained(const WatchSaveData *watch)
{
    return WatchSaveData_HasWatch(watch);
}

u32 WatchSaveData_GetCurrentApplet(const WatchSaveData *watch)
{
    return WatchSaveData_GetShownApplet(watch);
}

u32 WatchSaveData_NextApplet(WatchSaveData *watch)
{
    return WatchSaveData_ShowNextApplet(watch);
}

u32 WatchSaveData_PreviousApplet(WatchSaveData *watch)
{
    return WatchSaveData_ShowPreviousApplet(watch);
}

u32 WatchSaveData_GetColor(const WatchSaveData *watch)
{
    return WatchSaveData_GetColour(watch);
}

void WatchSaveData_SetColor(WatchSaveData *watch, u32 colour)
{
    WatchSaveData_SetColour(watch, colour);
}

u32 WatchSaveData_GetStepCount(const WatchSaveData *watch)
{
    return WatchSaveData_GetSteps(watch);
}

void WatchSaveData_SetStepCount(WatchSaveData *watch, u32 steps)
{
    WatchSaveData_SetSteps(watch, steps);
}

void WatchSaveData_GetAlarmTime(const WatchSaveData *watch, u32 *hour, u32 *minute)
{
    WatchSaveData_GetAlarm(watch, hour, minute);
}

void WatchSaveData_MarkCalendarDay(WatchSaveData *watch, u32 month, u32 day)
{
    WatchSaveData_MarkDay(watch, month, day);
}

void WatchSaveData_UnmarkCalendarDay(WatchSaveData *watch, u32 month, u32 day)
{
    WatchSaveData_UnmarkDay(watch, month, day);
}

u32 WatchSaveData_IsCalendarDayMarked(const WatchSaveData *watch, u32 month, u32 day)
{
    return WatchSaveData_IsDayMarked(watch, month, day);
}

void WatchSaveData_SetMapMarker(WatchSaveData *watch, u32 marker, u32 x, u32 y)
{
    WatchSaveData_SetMarker(watch, marker, x, y);
}

void WatchSaveData_GetMapMarker(const WatchSaveData *watch, u32 marker, u32 *x, u32 *y)
{
    WatchSaveData_GetMarker(watch, marker, x, y);
}

u32 WatchSaveData_GetCreatureLogCount(const WatchSaveData *watch)
{
    return WatchSaveData_CountHistory(watch);
}

void WatchSaveData_GetCreatureLogEntry(const WatchSaveData *watch, u32 entry, u32 *species, u32 *iconForm)
{
    WatchSaveData_GetHistoryEntry(watch, entry, species, iconForm);
}

// The value is the entry's form field, not its iconForm.
u32 WatchSaveData_GetCreatureLogValue(const WatchSaveData *watch, u32 entry)
{
    return WatchSaveData_GetHistoryForm(watch, entry);
}
