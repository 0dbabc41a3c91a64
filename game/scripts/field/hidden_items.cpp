/*
 * Gives each hidden-item script its item, quantity, finder range and found flag, and lists the
 * unfound items near the player. A table built at compile time holds the fixed data, and FindRow
 * searches it for both the script specials and the range. Whether an item has been found is kept
 * only in the field's flags. The nearby scan therefore skips an item while its flag is set, and
 * the respawn functions bring it back merely by clearing that flag.
 */
#include "game/scripts/field/hidden_items.h"

#include "game/field/map/map_events.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"

#include <array>

namespace {

// index is the item's number, counted from script 8000. It is not always the row's position in the
// table, so a row has to be searched for.
struct HiddenItemRow {
    u16 item;
    u8 quantity;
    u8 range;
    u16 reserved;
    u16 index;
};

constexpr u16 kFirstItems[] = {
    41, 308, 311, 3, 38, 86, 74, 51, 72, 3, 108, 90, 50, 90, 91, 86, 87, 88, 2, 39, 87, 50, 2, 77, 25, 27, 109, 52,
    88, 89, 45, 80, 3, 90, 87, 28, 82, 84, 83, 27, 51, 49, 87, 48, 301, 107, 46, 91, 89, 87, 25, 91, 91, 91, 91, 91,
    313, 45, 94, 94, 49, 74, 34, 92, 90, 72, 91, 75, 73, 50, 91, 51, 47, 29, 51, 63, 24, 50, 40, 92, 326, 72, 91, 77,
    91, 90, 23, 88, 81, 73, 24, 4, 91, 80, 27, 29, 90, 74, 36, 309, 41, 50, 23, 90, 36, 75, 50, 24, 75, 23, 300, 48,
    93, 92, 2, 29, 23, 50, 93, 41, 306, 2, 45, 93, 50, 88, 93, 89, 2, 50, 50, 51, 86, 53, 87, 93, 91, 77, 91, 298,
    90, 47, 49, 91, 23, 83, 92, 2, 84, 2, 26, 3, 25, 76, 50, 87, 2, 86, 2, 50, 86, 90, 75, 46, 88, 88, 29, 94, 327,
    52, 88, 52, 2, 87, 29, 29, 91, 2, 50, 23, 87, 28, 2, 47, 93, 89, 93, 94, 3, 25, 2, 48, 29, 2, 37, 77, 2, 46, 24,
    27, 92, 111, 2, 85, 2, 50, 77, 53, 26, 73, 50, 304, 85, 25, 87, 77, 451, 90, 89, 94, 94, 94, 94, 25, 28, 27, 51,
    29, 81,
};
constexpr u16 kLateItems[] = {
    28, 93, 88, 91, 37, 2, 37, 87, 88, 93, 93, 93, 82, 35, 35, 34, 28, 221, 92, 92, 92, 92, 92, 92, 92, 92, 92, 92,
};
// Indexes jump after the first 229 rows: row 228 has index 228, but row 229 has index 256, which
// is script 8256. The last row, 256, has index 283, and indexes 229 to 255 have no row.
constexpr u16 kLateFirstIndex = 256;
constexpr u32 kRowCount = 257;
// These lists hold row positions. A row in neither range list gets range 2, and a row not in
// kThreeItemRows gets quantity 1.
constexpr u32 kRangeZeroRows[] = { 1, 2, 44, 56, 99, 110, 120, 139, 211 };
constexpr u32 kRangeOneRows[] = { 21, 22, 23, 24, 25, 26, 39, 149, 154, 189, 202, 210, 212, 213, 215 };
constexpr u32 kThreeItemRows[] = { 167, 187 };

template <size_t N> constexpr bool Contains(const u32 (&rows)[N], u32 row)
{
    for (u32 candidate : rows) {
        if (candidate == row) {
            return true;
        }
    }
    return false;
}

// Row 21, for example, becomes item 50, quantity 1, range 1, index 21. Row 167 becomes item 94
// with quantity 3 and range 2.
constexpr std::array<HiddenItemRow, kRowCount> BuildTable()
{
    std::array<HiddenItemRow, kRowCount> table {};
    constexpr u32 firstCount = sizeof kFirstItems / sizeof kFirstItems[0];
    for (u32 row = 0; row < kRowCount; ++row) {
        HiddenItemRow &entry = table[row];
        const bool late = row >= firstCount;
        entry.item = late ? kLateItems[row - firstCount] : kFirstItems[row];
        entry.index = static_cast<u16>(late ? kLateFirstIndex + (row - firstCount) : row);
        entry.quantity = Contains(kThreeItemRows, row) ? 3 : 1;
        entry.range = Contains(kRangeZeroRows, row) ? 0 : Contains(kRangeOneRows, row) ? 1 : 2;
    }
    return table;
}

constexpr std::array<HiddenItemRow, kRowCount> kTable = BuildTable();
// Without this, an item added to either list without raising kRowCount would silently fall off the
// end of the table.
static_assert(sizeof kFirstItems / sizeof kFirstItems[0] + sizeof kLateItems / sizeof kLateItems[0] == kRowCount);

// Ties a found flag's index to the map on which the player's presence stops it from being cleared.
// Map 293 has two such rows.
struct RespawnMapRow {
    u16 mapId;
    u16 index;
};
constexpr RespawnMapRow kRespawnMapRows[] = { { 291, 52 }, { 292, 53 }, { 293, 54 }, { 293, 55 } };
constexpr u16 kRespawnIndexes[] = { 58, 59, 219, 220, 221, 222 };
constexpr s32 kRespawnSkipMap = 256;

// The window is 15 tiles wide and 14 high, with one row fewer below the player than above.
constexpr s32 kNearbyLeft = 7;
constexpr s32 kNearbyRight = 7;
constexpr s32 kNearbyUp = 7;
constexpr s32 kNearbyDown = 6;

// Null when the index has no row. An id below 8000 wraps to a large number, as 7999 does to 65535,
// and so matches nothing.
const HiddenItemRow *FindRow(u16 scriptId)
{
    const u32 index = static_cast<u16>(scriptId - HIDDEN_ITEM_SCRIPT_FIRST);
    for (const HiddenItemRow &row : kTable) {
        if (row.index == index) {
            return &row;
        }
    }
    return nullptr;
}

void ClearFoundFlag(FieldSystem *fieldSystem, u16 index)
{
    FieldSystem_ClearFlag(fieldSystem, static_cast<u16>(HIDDEN_ITEM_FLAG_FIRST + index));
}

// Without a location this is -1, which equals no map in the respawn rows and not kRespawnSkipMap
// either, so the respawn goes ahead.
s32 CurrentMap(const FieldSystem *fieldSystem)
{
    return fieldSystem->location != nullptr ? fieldSystem->location->mapId : -1;
}

} // namespace

// The accepted range is wider than the table: 8240 passes here yet has no row.
bool Script_IsHiddenItemScript(u16 scriptId)
{
    return scriptId >= HIDDEN_ITEM_SCRIPT_FIRST && scriptId <= HIDDEN_ITEM_SCRIPT_LAST;
}

u16 Script_GetHiddenItemIndex(u16 scriptId)
{
    return static_cast<u16>(scriptId - HIDDEN_ITEM_SCRIPT_FIRST);
}

// Subtracts 7270, so script 8052 gives flag 782. The id is not checked; the caller must pass a
// hidden-item script.
u16 Script_GetHiddenItemFlag(u16 scriptId)
{
    return static_cast<u16>(scriptId - (HIDDEN_ITEM_SCRIPT_FIRST - HIDDEN_ITEM_FLAG_FIRST));
}

u32 ScriptManager_SetHiddenItemSpecials(ScriptManager *manager, u16 scriptId)
{
    const HiddenItemRow *row = FindRow(scriptId);
    if (row == nullptr || manager == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    // The order must match the three consecutive special variables written below.
    const u16 values[] = { row->item, row->quantity, Script_GetHiddenItemFlag(scriptId) };
    for (u32 i = 0; i < 3; ++i) {
        *static_cast<u16 *>(ScriptManager_GetFieldAddress(manager, SCRIPT_FIELD_SPECIAL_VARS + i)) = values[i];
    }
    return 1;
}

u8 HiddenItem_GetRange(u16 scriptId)
{
    const HiddenItemRow *row = FindRow(scriptId);
    if (row == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    return row->range;
}

HiddenItemNearby *FieldSystem_GetNearbyHiddenItems(FieldSystem *fieldSystem, u32 heapId)
{
    const u32 count = fieldSystem->mapEvents != nullptr ? MapEvents_GetBgEventCount(fieldSystem) : 0;
    // One entry more than there are events, so the end mark fits even if every event is listed, or
    // none.
    auto *list = static_cast<HiddenItemNearby *>(Heap_AllocFromHead(heapId, sizeof(HiddenItemNearby) * (count + 1)));
    if (list == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    const PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    const s32 x = avatar != nullptr ? PlayerAvatar_GetX(avatar) : 0;
    const s32 z = avatar != nullptr ? PlayerAvatar_GetZ(avatar) : 0;
    const s32 left = x - kNearbyLeft < 0 ? 0 : x - kNearbyLeft;
    const s32 top = z - kNearbyUp < 0 ? 0 : z - kNearbyUp;
    const BgEvent *events = count != 0 ? MapEvents_GetBgEvents(fieldSystem) : nullptr;
    u32 found = 0;
    for (u32 i = 0; i < count; ++i) {
        const BgEvent &event = events[i];
        // The kind is tested first because only a hidden item's script id can be turned into a
        // found flag.
        if (event.kind != BG_EVENT_HIDDEN_ITEM || FieldSystem_CheckFlag(fieldSystem, Script_GetHiddenItemFlag(event.scriptId))) {
            continue;
        }
        if (event.x < left || event.x > x + kNearbyRight || event.z < top || event.z > z + kNearbyDown) {
            continue;
        }
        // Positions count from the window's unclamped corner, so the player is at column 7, row 7
        // even at the map's edge. With the player at x 3, an item at x 0 gets column 4.
        list[found++] = { static_cast<s16>(event.x - x + kNearbyLeft), static_cast<s16>(event.z - z + kNearbyUp),
            HiddenItem_GetRange(event.scriptId) };
    }
    list[found] = { -1, -1, 255 };
    return list;
}

// The two draws are independent: the same row can come up twice, and a draw that hits the player's
// own map is dropped, not repeated.
void FieldSystem_RespawnHiddenItems(FieldSystem *fieldSystem)
{
    const s32 mapId = CurrentMap(fieldSystem);
    for (u32 i = 0; i < 2; ++i) {
        const RespawnMapRow &row = kRespawnMapRows[Random_Next() & 3];
        if (mapId != row.mapId) {
            ClearFoundFlag(fieldSystem, row.index);
        }
    }
    FieldSystem_ClearRandomDailyFlags(fieldSystem);
}

void FieldSystem_ClearRandomDailyFlags(FieldSystem *fieldSystem)
{
    if (CurrentMap(fieldSystem) == kRespawnSkipMap) {
        return;
    }
    for (u32 i = 0; i < 2; ++i) {
        // The two draws may pick the same index, so one or two flags are cleared. The divisor must
        // equal the number of entries in kRespawnIndexes.
        ClearFoundFlag(fieldSystem, kRespawnIndexes[Random_Next() % 6]);
    }
}
