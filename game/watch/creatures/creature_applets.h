#pragma once
// The watch applets that show the player's creatures as icons from the
// icon archive (19): the creature log (applet 9, the last twelve creatures
// obtained, a tap plays a cry), the chain counter (applet 19, the grass
// radar's chain and its three best on a podium) and the party status
// (applet 4, the party with health bars, item marks and a bounce on a tap)
// and the day-care view (applet 8, the day-care's two creatures with their
// levels and genders and a waiting egg, redrawn behind a mosaic on a tap)
// and the compatibility check (applet 22, two party creatures chosen by
// selectors, a short scene of two figures telling how well they get on)
// and the friendship face (applet 5, the party drifting and reacting to the
// stylus by how much each creature likes the player).
// A species from the save outside the icon tables keeps its icon hidden
// and makes no cry; icons that would pass the sub OBJ memory load nothing.
//
// Sources: creature_log_applet.cpp, chain_counter_applet.cpp,
// party_status_applet.cpp, day_care_view_applet.cpp,
// compatibility_applet.cpp, friendship_applet.cpp, friendship_motion.cpp
// (the icons' motion step).
#include "fx/fx_types.h"
#include "zul/types.h"

struct WatchDevice;

void CreatureLogApplet_Entry(WatchDevice *device);
void ChainCounterApplet_Entry(WatchDevice *device);
void PartyStatusApplet_Entry(WatchDevice *device);
void DayCareViewApplet_Entry(WatchDevice *device);
void CompatibilityApplet_Entry(WatchDevice *device);
void FriendshipApplet_Entry(WatchDevice *device);

// The bar's width in pixels (0-64): none for 0 HP or a max HP of 0, full
// at or above max HP, else at least 2.
u32 PartyStatusApplet_GetBarWidth(u32 hp, u32 maxHp);

// 0-6: the first of the limits 1, 35, 70, 150, 200, 255 the friendship is
// below (6 when none). Bands 0-2 dislike (level 3-1), 3 is neutral, 4-6
// like (level 1-3).
u32 FriendshipApplet_GetFriendshipBand(u32 friendship);

// An icon as the motion step moves it: position in screen pixels and
// velocity per time unit (16 units a frame), both 20.12; held while it sits
// under the stylus liked; pushed and pause as the pair events leave them.
struct FriendshipBody {
    FixedVec3 position;
    FixedVec3 velocity;
    u8 held;
    u8 pushed;
    u8 pause;
};
inline constexpr u32 FRIENDSHIP_BODY_LIMIT = 6;
inline constexpr u32 FRIENDSHIP_EVENT_LIMIT = 64;

// One frame's motion of up to six bodies: walls and approaching pairs in
// time order. The events handled; at the limit the rest of the frame's time
// is dropped.
u32 FriendshipMotion_Step(FriendshipBody *bodies, u32 count);
