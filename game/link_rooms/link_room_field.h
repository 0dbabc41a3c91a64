#pragma once
// The overworld's answers to the link rooms (game/link/room/
// link_room_access.h): the own avatar and the remote figures, the terrain,
// the object events, the input pause, the trainer card, script and battle
// starts. The port registers it at start-up.
//
// Sources: link_room_field.cpp.
#include "game/link/room/link_room_access.h"

extern const LinkRoomFieldAccess LinkRoomField_Access;
