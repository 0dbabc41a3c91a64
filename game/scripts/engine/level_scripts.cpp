/*
 * Picks the script a map wants for an event type by walking its init-script table, then starts it.
 * Both lookups share FindEntry: a plain entry holds the script id itself, while the variable table
 * is reached by an offset and yields the script of the first row whose two values agree.
 * FieldSystem_RunLevelScript chooses the lookup by type and returns 1 when it found a script, 0
 * otherwise.
 */
#include "game/scripts/engine/level_scripts.h"

#include "game/field/map/map_events.h"
#include "game/field/process/field_system.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"

namespace {

constexpr u32 kEntrySize = 5;
constexpr u32 kRowSize = 6;

// Values are put together low byte first from single bytes, because entries of 5 bytes leave them
// at odd addresses.
u16 U16At(const u8 *bytes, u32 offset)
{
    return static_cast<u16>(bytes[offset] | bytes[offset + 1] << 8);
}

u32 U32At(const u8 *bytes, u32 offset)
{
    return static_cast<u32>(bytes[offset]) | static_cast<u32>(bytes[offset + 1]) << 8
        | static_cast<u32>(bytes[offset + 2]) << 16 | static_cast<u32>(bytes[offset + 3]) << 24;
}

// Offset of the first entry of the type, or -1.
s64 FindEntry(const u8 *table, u32 size, u8 type)
{
    for (u32 at = 0; at < size && table[at] != 0; at += kEntrySize) {
        // In a 256-byte table an entry at 250 still fits, while one at 255 would reach byte 259
        // and ends the walk.
        if (at + kEntrySize > size) {
            return -1;
        }
        if (table[at] == type) {
            return at;
        }
    }
    return -1;
}

} // namespace

u16 LevelScripts_FindByType(const u8 *table, u32 size, u8 type)
{
    const s64 entry = FindEntry(table, size, type);
    // The + 1 steps over the type byte; the script id is the low half of the word after it.
    return entry < 0 ? LEVEL_SCRIPT_NONE : U16At(table, static_cast<u32>(entry) + 1);
}

u16 LevelScripts_FindInVarTable(FieldSystem *fieldSystem, const u8 *table, u32 size, u8 type)
{
    const s64 entry = FindEntry(table, size, type);
    if (entry < 0) {
        return LEVEL_SCRIPT_NONE;
    }
    const u32 offset = U32At(table, static_cast<u32>(entry) + 1);
    if (offset == 0) {
        return LEVEL_SCRIPT_NONE;
    }
    // The sum is 64-bit so that a huge offset in the data cannot wrap round to a position inside
    // the buffer.
    for (u64 at = static_cast<u64>(entry) + kEntrySize + offset; at + kRowSize <= size; at += kRowSize) {
        const u32 row = static_cast<u32>(at);
        const u16 varId = U16At(table, row);
        if (table[row] == 0 || varId == 0) {
            return LEVEL_SCRIPT_NONE;
        }
        if (FieldSystem_GetVarValue(fieldSystem, varId) == FieldSystem_GetVarValue(fieldSystem, U16At(table, row + 2))) {
            return U16At(table, row + 4);
        }
    }
    return LEVEL_SCRIPT_NONE;
}

u32 FieldSystem_RunLevelScript(FieldSystem *fieldSystem, u8 type)
{
    if (fieldSystem == nullptr || fieldSystem->mapEvents == nullptr) {
        return 0;
    }
    const u8 *table = MapEvents_GetInitScripts(fieldSystem);
    if (table == nullptr) {
        return 0;
    }
    if (type == LEVEL_SCRIPT_VAR_TABLE) {
        const u16 scriptId = LevelScripts_FindInVarTable(fieldSystem, table, MAP_EVENTS_INIT_SCRIPTS_SIZE, type);
        if (scriptId == LEVEL_SCRIPT_NONE) {
            return 0;
        }
        ScriptManager_Start(fieldSystem, scriptId, nullptr);
        return 1;
    }
    const u16 scriptId = LevelScripts_FindByType(table, MAP_EVENTS_INIT_SCRIPTS_SIZE, type);
    if (scriptId == LEVEL_SCRIPT_NONE) {
        return 0;
    }
    // This run is made at once and not as a field task, so its script cannot wait for an
    // application.
    FieldSystem_RunScriptNow(fieldSystem, scriptId);
    return 1;
}
