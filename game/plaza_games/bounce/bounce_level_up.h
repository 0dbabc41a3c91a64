#pragma once
// The own level-up effect: for level n (1-4) a burst model plays its two
// animations out once at the figure, then a loop model repeats one of its
// own until the level changes (the new level's models load) or drops to 0
// with a fall. The members load one set a frame. Started by the game's
// run update (BounceEffects_StartLevelUp); a start while it runs is
// dropped, the running effect follows the level itself.
//
// Bounds: a level outside 1-4 uses level 1's models; a member missing or
// short stays unloaded and the steps go on (a burst that never loaded
// counts as played out). Stopping (a wipe, a link break) frees both models
// in that step; without models only the start request is cleared.
//
// Sources: bounce_level_up.cpp.

struct BounceGame;
struct BounceModels;

// One frame of the effect, before the scene draws.
void BounceLevelUp_Step(BounceModels *models, BounceGame *game, bool stop);
