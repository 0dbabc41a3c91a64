#include "game/field/process/field_watch.h"

#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"

void FieldSystem_NotifyWatch(FieldSystem *fieldSystem, u32 event, u32 value)
{
    if (fieldSystem->mapContext == nullptr || fieldSystem->mapContext->bottomScreenDevice == nullptr) {
        return;
    }
    // The watch device takes the event once it exists.
}
