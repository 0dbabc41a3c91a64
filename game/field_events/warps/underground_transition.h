#pragma once
// The trip to and from the underground as a short sprite animation of the
// player's figure over the field, tied to a screen wipe. Each half of a trip
// is one variant: 0 going down on the surface map, 1 landing below, 2
// leaving from below, 3 coming out on the surface. The player's map object
// is hidden by the first half and shown again by the second. The animation
// is one system task that sets the caller's done byte to 1 at its end and
// frees everything it made. A variant outside 0-3 starts nothing and sets
// the done byte at once, so a waiting caller goes on. Missing or damaged
// sprite members of archive 177 leave the sprites out; the steps, wipes and
// sounds still run. Main thread only.
#include "fx/fx_types.h"
#include "zul/types.h"

struct FieldSystem;
struct Sprite;

inline constexpr u32 UNDERGROUND_TRANSITION_ARCHIVE = 177;
inline constexpr u32 UNDERGROUND_TRANSITION_VARIANTS = 4;
inline constexpr u32 UNDERGROUND_TRANSITION_HEAP = 4;
inline constexpr u32 UNDERGROUND_TRANSITION_PRIORITY = 5;
inline constexpr u32 UNDERGROUND_TRANSITION_EFFECT_SLOTS = 2;

// Results of an effect's step.
inline constexpr s32 UNDERGROUND_EFFECT_DONE = 0;
inline constexpr s32 UNDERGROUND_EFFECT_GOING = 1;
inline constexpr s32 UNDERGROUND_EFFECT_MARK = 2;

struct UndergroundTransitionEffectWork {
    FixedVec3 position;  // 20.12 pixels
    Sprite *sprite;      // null when the sprite could not be made
    s32 phase;
    s32 word;  // angle or animation speed
};

struct UndergroundTransitionEffect {
    UndergroundTransitionEffectWork *work;
    void (*init)(UndergroundTransitionEffectWork *work);
    void (*free)(UndergroundTransitionEffectWork *work);
    s32 (*step)(UndergroundTransitionEffectWork *work);
};

void UndergroundTransition_Start(FieldSystem *fieldSystem, u32 variant, u8 *done);

// What a running animation shows, for tests and debug views: the newest
// one still running, or nothing.
struct UndergroundTransitionView {
    u32 variant;
    u32 state;
    s32 counter;
    u32 effectCount;
    bool live[UNDERGROUND_TRANSITION_EFFECT_SLOTS];
    FixedVec3 position[UNDERGROUND_TRANSITION_EFFECT_SLOTS];
    bool drawn[UNDERGROUND_TRANSITION_EFFECT_SLOTS];
    bool hasSprite[UNDERGROUND_TRANSITION_EFFECT_SLOTS];
};
bool UndergroundTransition_GetView(UndergroundTransitionView *view);
