#include "game/field/process/bottom_screen.h"

#include "game/field/process/field_system.h"
#include "game/system/frame/debug_assert.h"

namespace {

bool KnownKind(const FieldSystem *fieldSystem)
{
    const u32 kind = fieldSystem->bottomScreenKind;
    if (kind < BOTTOM_SCREEN_WATCH || kind > BOTTOM_SCREEN_WATCH_FRAME) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

} // namespace

void FieldSystem_CreateBottomScreen(FieldSystem *fieldSystem)
{
    KnownKind(fieldSystem);
}

bool FieldSystem_IsBottomScreenCreated(FieldSystem *)
{
    return true;
}

void FieldSystem_DestroyBottomScreen(FieldSystem *fieldSystem)
{
    KnownKind(fieldSystem);
}

bool FieldSystem_IsBottomScreenDestroyed(FieldSystem *)
{
    return true;
}
