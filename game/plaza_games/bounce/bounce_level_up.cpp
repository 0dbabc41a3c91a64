/*
 * Runs the level-up effect as a state machine that does one step per call, so the loading is
 * spread over frames. The loop's model and animations load first and stay hidden, then the burst's
 * load and play, and the loop appears once the burst is over. Progress is kept in the models'
 * levelUp record. The scene's drawing reports the burst's end by clearing
 * levelBurst.effectPlaying, so the effect waits at that step unless frames are drawn.
 */
#include "game/plaza_games/bounce/bounce_level_up.h"

#include "game/plaza_games/bounce/bounce_models.h"

#include <initializer_list>

namespace {

// By level 1-4.
const u16 kLoopModels[4] = { 31, 33, 35, 37 };
const u16 kBurstModels[4] = { 32, 34, 36, 38 };
const u16 kLoopAnims[2] = { 39, 40 };
const u16 kBurstAnims[2] = { 41, 42 };

// Level 3 gives row 2, so loop model 35 and burst model 36.
u32 LevelRow(s32 level)
{
    return level >= 1 && level <= 4 ? static_cast<u32>(level - 1) : 0;
}

BounceObject &Loop(BounceModels *m)
{
    return m->objects[BOUNCE_OBJECT_LEVEL_LOOP];
}

BounceObject &Burst(BounceModels *m)
{
    return m->objects[BOUNCE_OBJECT_LEVEL_BURST];
}

// Upright, as the fall leaves the figure.
void ResetOrientation(BouncePose *pose, bool large)
{
    BouncePose_SetIdentity(pose);
    // Setting the identity writes only the quaternions; the matrices are filled by a turn. These
    // two opposite drags cancel out but leave both matrices written. A drag of zero would return
    // before writing them.
    BouncePose_Drag(pose, 0, 0, 5, 5, 0, 0.8f);
    BouncePose_Drag(pose, 0, 0, -5, -5, 0, 0.8f);
    pose->position = { 0, (large ? -8 : -20) * FX_ONE, 0 };
}

void FreeModels(BounceModels *m, BounceGame *game)
{
    BounceObject_Free(m, &Loop(m));
    BounceObject_Free(m, &Burst(m));
    for (BouncePose *pose : { &game->levelLoop, &game->levelBurst }) {
        pose->effectPlaying = 0;
        pose->effectLoaded = 0;
    }
}

void LoadLoop(BounceModels *m, BounceGame *game)
{
    // Remembered so that the burst loads for the same level even if the game's level changes
    // before then.
    m->levelUp.levelSeen = game->level;
    BounceObject_Load(m, &Loop(m), kLoopModels[LevelRow(game->level)]);
    // Kept out of the picture until its pose is set.
    BounceObject_Show(&Loop(m), false);
    m->levelUp.step = 1;
}

void LoadLoopAnims(BounceModels *m, BounceGame *game)
{
    BounceObject &loop = Loop(m);
    for (u32 i = 0; i < 2; i++) {
        BounceObject_LoadAnim(m, &loop, i, kLoopAnims[i]);
    }
    BounceObject_Show(&loop, false);
    game->levelLoop.effectPlaying = 0;
    game->levelLoop.effectLoaded = loop.loaded;
    ResetOrientation(&game->levelLoop, game->large != 0);
    m->levelUp.step = 2;
}

void LoadBurst(BounceModels *m, BounceGame *)
{
    BounceObject_Load(m, &Burst(m), kBurstModels[LevelRow(m->levelUp.levelSeen)]);
    BounceObject_Show(&Burst(m), false);
    m->levelUp.step = 3;
}

void LoadBurstAnims(BounceModels *m, BounceGame *game)
{
    BounceObject &burst = Burst(m);
    for (u32 i = 0; i < 2; i++) {
        BounceObject_LoadAnim(m, &burst, i, kBurstAnims[i]);
    }
    BounceObject_Show(&burst, true);
    // The scene clears the flag when the animations end; a burst that did
    // not load would never end, so it does not play.
    game->levelBurst.effectPlaying = burst.loaded;
    game->levelBurst.effectLoaded = burst.loaded;
    ResetOrientation(&game->levelBurst, game->large != 0);
    m->levelUp.step = 4;
}

// A level change during the burst is not seen here; it is picked up one step later, in
// FollowLevel.
void AwaitBurst(BounceModels *m, BounceGame *game)
{
    if (game->levelBurst.effectPlaying != 0) {
        return;
    }
    BounceObject_Show(&Loop(m), true);
    BounceObject_Show(&Burst(m), false);
    game->levelLoop.effectPlaying = Loop(m).loaded;
    m->levelUp.step = 5;
}

void FollowLevel(BounceModels *m, BounceGame *game)
{
    if (game->level == 0) {
        FreeModels(m, game);
        // This clears active too, so only a new start request brings the effect back.
        m->levelUp = {};
        return;
    }
    if (game->level != m->levelUp.levelSeen) {
        FreeModels(m, game);
        // The effect stays active and reloads from the next call: going from level 2 to 3 frees
        // models 33 and 34 now and loads 35 in the next frame.
        m->levelUp.step = 0;
    }
    m->levelUp.levelSeen = game->level;
}

using LevelUpStep = void (*)(BounceModels *m, BounceGame *game);
// Indexed by levelUp.step; the order must match the step numbers the functions store.
const LevelUpStep kSteps[] = { LoadLoop, LoadLoopAnims, LoadBurst, LoadBurstAnims, AwaitBurst, FollowLevel };

} // namespace

void BounceLevelUp_Step(BounceModels *m, BounceGame *game, bool stop)
{
    if (game == nullptr) {
        return;
    }
    const bool due = game->fx.levelUpDue != 0;
    // Cleared on every path, so a request made while the effect runs or is being stopped does not
    // start it later.
    game->fx.levelUpDue = 0;
    if (m == nullptr) {
        return;
    }
    BounceLevelUp &up = m->levelUp;
    if (stop) {
        if (up.active != 0) {
            FreeModels(m, game);
            up = {};
        }
        return;
    }
    if (due && up.active == 0) {
        up = {};
        up.active = 1;
    }
    if (up.active == 0) {
        return;
    }
    if (up.step >= sizeof kSteps / sizeof kSteps[0]) {
        FreeModels(m, game);
        up = {};
        return;
    }
    kSteps[up.step](m, game);
}
