#include "game/field/process/field_watch.h"

#include "game/field/process/bottom_screen.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/watch/watch_device.h"

namespace {

bool FieldHasTask(FieldSystem *fieldSystem)
{
    return FieldSystem_HasTask(fieldSystem);
}

} // namespace

const WatchFieldAccess FieldWatch_Access = { FieldHasTask };

WatchDevice *FieldSystem_GetWatchDevice(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->bottomScreenKind != BOTTOM_SCREEN_WATCH
        || fieldSystem->mapContext == nullptr) {
        return nullptr;
    }
    return static_cast<WatchDevice *>(fieldSystem->mapContext->bottomScreenDevice);
}

void FieldSystem_NotifyWatch(FieldSystem *fieldSystem, u32 event, u32)
{
    WatchDevice_Notify(FieldSystem_GetWatchDevice(fieldSystem), event);
}
