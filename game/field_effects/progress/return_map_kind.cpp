/*
 * Searches a small fixed table row by row for the map id: 137 gives 4, while 13 has no row and
 * falls back to kOtherKind.
 */
#include "game/field_effects/progress/return_map_kind.h"

namespace {

struct ReturnMapKind {
    s32 mapId;
    u16 kind;
};

constexpr ReturnMapKind kReturnMapKinds[] = {
    { 14, 0 }, { 104, 0 }, { 113, 0 }, { 141, 0 }, { 164, 0 }, { 462, 0 }, { 12, 2 }, { 139, 2 }, { 11, 3 },
    { 138, 3 }, { 137, 4 }, { 566, 5 },
};
constexpr u16 kOtherKind = 1;

} // namespace

u16 FieldSystem_GetReturnMapKind(s32 mapId)
{
    for (const ReturnMapKind &row : kReturnMapKinds) {
        if (row.mapId == mapId) {
            return row.kind;
        }
    }
    return kOtherKind;
}
