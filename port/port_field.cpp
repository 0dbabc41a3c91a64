/*
 * Keeps one pointer to the running field system, null until set.
 */
#include "port/port_field.h"

namespace {

FieldSystem *sFieldSystem;

} // namespace

void Port_SetFieldSystem(FieldSystem *fieldSystem)
{
    sFieldSystem = fieldSystem;
}

FieldSystem *Port_GetFieldSystem()
{
    return sFieldSystem;
}
