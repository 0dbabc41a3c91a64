/*
 * Maps a script id to the archive member that holds its code, the message bank that holds its text
 * and its index in that member, then loads the member. Ids 1 to 1999 belong to the map the player
 * is on and take both numbers from the map's header, so they need a field system with a location.
 * Other ids go through a fixed range table. Loading returns the index in each case and reports
 * failure by a null file with size 0.
 */
#include "game/scripts/engine/script_context.h"

#include "game/field/map/map_header.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"

namespace {

constexpr u32 kNone = 0xFFFFFFFF;
constexpr u16 kMapScriptsFirst = 1;
constexpr u16 kMapScriptsLast = 1999;

struct ScriptRange {
    u16 first;
    u16 scriptFile;
    u16 messageBank; // a range's first id has index 0 in its file
};

// Ascending by first id; each range runs to the next one's first id.
constexpr ScriptRange kRanges[] = {
    { 0, 402, 355 },
    { 2000, 211, 213 },
    { 2500, 1, 17 },
    { 2800, 413, 397 },
    { 3000, 1114, 213 },
    { 5000, 1114, 213 },
    { 7000, 404, 369 },
    { 8000, 408, 380 },
    { 8800, 497, 538 },
    { 8900, 424, 431 },
    { 8950, 498, 539 },
    { 8970, 425, 7 },
    { 9000, 213, 221 },
    { 9100, 0, 11 },
    { 9200, 423, 430 },
    { 9300, 406, 374 },
    { 9400, 426, 432 },
    { 9500, 501, 547 },
    { 9600, 412, 213 },
    { 9700, 422, 429 },
    { 9800, 212, 217 },
    { 9900, 397, 213 },
    { 9950, 411, 383 },
    { 10000, 409, 381 },
    { 10100, 1115, 622 },
    { 10150, 1116, 621 },
    { 10200, 407, 379 },
    { 10300, 1051, 552 },
    { 10400, 400, 203 },
    { 10450, 500, 16 },
    { 10490, 499, 541 },
};

// Size and file go together: a handle that will not open, a member number past the count, an empty
// member or a failed load all give null with size 0.
u8 *LoadMember(u32 member, u32 heapId, u32 *size)
{
    *size = 0;
    ArchiveHandle *archive = Archive_Open(ARCHIVE_ID_SCRIPT_FILES, heapId);
    if (archive == nullptr) {
        return nullptr;
    }
    u8 *file = nullptr;
    if (member < Archive_GetMemberCount(archive)) {
        const u32 memberSize = Archive_GetMemberSize(archive, member);
        if (memberSize != 0) {
            file = static_cast<u8 *>(Archive_LoadMember(archive, member, heapId));
            *size = file != nullptr ? memberSize : 0;
        }
    }
    Archive_Close(archive);
    return file;
}

} // namespace

ScriptFileIds Script_GetFileIdsForId(const FieldSystem *fieldSystem, u16 scriptId)
{
    if (scriptId >= kMapScriptsFirst && scriptId <= kMapScriptsLast) {
        if (fieldSystem == nullptr || fieldSystem->location == nullptr) {
            return { kNone, kNone, 0 };
        }
        const u32 mapId = static_cast<u32>(fieldSystem->location->mapId);
        return { MapHeader_GetScriptFileId(mapId), MapHeader_GetMessageBankId(mapId),
            static_cast<u32>(scriptId - kMapScriptsFirst) };
    }
    const ScriptRange *range = &kRanges[0];
    // The loop has no early exit, so the last row not above the id wins, which holds only while
    // the table stays ascending. Id 2600 passes 0, 2000 and 2500 but not 2800, so it gets member
    // 1, bank 17 and index 2600 - 2500 = 100.
    for (const ScriptRange &candidate : kRanges) {
        if (candidate.first <= scriptId) {
            range = &candidate;
        }
    }
    return { range->scriptFile, range->messageBank, static_cast<u32>(scriptId - range->first) };
}

u32 Script_LoadFilesForId(FieldSystem *fieldSystem, u16 scriptId, u32 heapId, u8 **file, u32 *size, u32 *messageBank)
{
    const ScriptFileIds ids = Script_GetFileIdsForId(fieldSystem, scriptId);
    *file = nullptr;
    *size = 0;
    *messageBank = ids.messageBank;
    if (ids.scriptFile != kNone) {
        *file = LoadMember(ids.scriptFile, heapId, size);
    }
    return ids.index;
}
