#pragma once
// The port's part in starting the game: it reads its options, sets the
// window icon, and registers with the game's core what the core asks of the
// port (switches, "save.bin", the save upgrade) and of the subsystems above
// the core (the first applications, the link layer).

// Registrations only; tests that run the game's core use it too.
void Port_InstallGame();
// The doors between the overworld and the later subsystems: what each later
// subsystem asks of the overworld back. Port_InstallGame opens them too;
// tests that run a battle or a contest open them alone.
void Port_OpenDoors();
// Options, icon and registrations, then the game's main; never returns.
[[noreturn]] void Port_RunGame();
