#pragma once
// The game's main: start-up, then one game frame per V-blank, for ever.

[[noreturn]] void Main_GameLoop();
