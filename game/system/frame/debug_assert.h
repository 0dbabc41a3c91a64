#pragma once
// The game's one assertion routine, called after every failed consistency
// check. It does nothing unless the port option "EnableAsserts" is on, and
// the caller always goes on with its fallback.

void Debug_AssertFailed();
