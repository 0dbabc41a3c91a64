#pragma once
// The opening movie, the first application of a normal start. For now it
// only blacks out both screens' backdrops and stays.
#include "game/system/memory/process.h"

extern const ProcessTemplate OpeningMovie_ProcessTemplate;
