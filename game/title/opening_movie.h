#pragma once
// The opening movie, the first application of a normal start: the opening
// pictures of archives 128 (upper screen) and 56 (lower screen) fade in
// from black and stay until a fixed time has passed or A or Start is newly
// pressed; then both screens fade to white and the title screen follows.
#include "game/system/memory/process.h"
#include "zul/types.h"

// 20 seconds at 60 game frames a second.
inline constexpr u32 OPENING_MOVIE_FRAMES = 1200;

extern const ProcessTemplate OpeningMovie_ProcessTemplate;
