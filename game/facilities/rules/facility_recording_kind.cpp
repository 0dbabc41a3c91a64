// The kind a facility battle's recording is stored under.
#include "game/facilities/engine/facility_script.h"

#include "game/system/frame/debug_assert.h"

namespace {

constexpr u32 kDefaultKind = 15;
constexpr u32 kFacilityKinds = 6;
// Modes 0-2 of facility kinds 1-6; mode 3 is mode 2's.
const u8 kKinds[kFacilityKinds][3] = {
    { 15, 16, 17 }, { 18, 19, 20 }, { 21, 22, 23 }, { 27, 28, 29 }, { 24, 25, 26 }, { 30, 31, 32 },
};

} // namespace

u32 FacilityScript_GetRecordingKind(u32 facilityKind, u32 mode)
{
    if (facilityKind < 1 || facilityKind > kFacilityKinds) {
        return kDefaultKind;
    }
    if (mode <= 3) {
        return kKinds[facilityKind - 1][mode == 3 ? 2 : mode];
    }
    if (facilityKind == 1 && (mode == 4 || mode == 5)) {
        return kDefaultKind;
    }
    if (facilityKind == 1 && mode == 6) {
        return kKinds[0][2];
    }
    Debug_AssertFailed();
    return kDefaultKind;
}
