#pragma once
// The title screen. For now only its first-entry flag exists: the game's
// start-up sets it after queuing the first application, and the title
// screen will read and clear it.

extern int TitleScreen_FirstEntryFlag;
