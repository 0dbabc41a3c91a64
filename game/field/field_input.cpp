/*
 * Gates the frame's input: handling returns at once unless input is unpaused, the map is active
 * and no task is set.
 */
#include "game/field/field_input.h"

#include "game/field/field_system.h"

bool FieldSystem_IsInputHandled(const FieldSystem *fieldSystem)
{
    return fieldSystem->processBlock->inputPaused == 0 && fieldSystem->mapActive != 0 && fieldSystem->task == nullptr;
}

void FieldSystem_HandleInput(FieldSystem *fieldSystem)
{
    if (!FieldSystem_IsInputHandled(fieldSystem)) {
        return;
    }
}
