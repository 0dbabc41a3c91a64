#pragma once
// Drawing of map objects: each graphics id picks a draw kind, a set of five
// callbacks (init, tick, delete, suspend, resume) that turn the object's
// animation code, facing, offsets and status into its actor's animation,
// position and visibility. The actor comes from the shared graphics
// resources (map_object_graphics.h). Ids drawn by field effects get the
// effect kinds: their callbacks keep the object's model effect
// (object_models.h) while it is drawn.
//
// Bounds: an id missing from the tables has no callbacks (the manager then
// draws nothing); an animation code past a kind's table plays code 0; an
// animation index past the figure's frame ranges is not selected.
//
// Sources: map_object_draw.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct Actor3D;
struct MapObject;

enum ObjectDrawKind : u8 {
    OBJECT_DRAW_NONE = 0,
    OBJECT_DRAW_WALKER,
    OBJECT_DRAW_WALKER_POSE,
    OBJECT_DRAW_STILL,
    OBJECT_DRAW_LOOPING,
    OBJECT_DRAW_TWO_SIDED,
    OBJECT_DRAW_FIDGET,
    OBJECT_DRAW_RUNNER,
    OBJECT_DRAW_STANCER,
    OBJECT_DRAW_SWINGER,
    OBJECT_DRAW_FACING,
    OBJECT_DRAW_ALWAYS_ANIMATED,
    OBJECT_DRAW_MOVING_OR_IDLE,
    OBJECT_DRAW_DIRECTIONAL_LOOP,
    OBJECT_DRAW_TWO_STATE,
    OBJECT_DRAW_EFFECT,
    OBJECT_DRAW_ATTACHED_EFFECT,
    OBJECT_DRAW_RAISED,
    OBJECT_DRAW_PLAIN,
    OBJECT_DRAW_FADE_IN,
    OBJECT_DRAW_BOBBING,
    OBJECT_DRAW_DYNAMIC,
};

struct MapObjectSavedActor {
    u16 drawFlag;
    u16 anim;
    s32 frame;
};

// The kind of a graphics id (OBJECT_DRAW_NONE when the table lacks it).
ObjectDrawKind ObjectDraw_GetKind(u32 graphicsId);
// The same answer by a search of the table's runs.
ObjectDrawKind ObjectDraw_FindKindLinear(u32 graphicsId);
// The info word of a graphics id: render kind in bits 0-3 (1 actor, 2
// effect), shadow 4-5, footprints 6-9, reflection 10-11; 0 when missing.
u32 ObjectGraphicsInfo_Get(u32 graphicsId);
u32 MapObject_GetGraphicsInfo(const MapObject *object);

Actor3D *MapObject_GetDrawActor(MapObject *object);
void MapObject_UpdateActorPosition(const MapObject *object, Actor3D *actor);
void MapObject_UpdateActorVisibility(const MapObject *object, Actor3D *actor);
bool MapObject_IsAnimationFrozen(const MapObject *object);
void MapObject_FaceAndRedraw(MapObject *object, s32 direction);
// The fade-in kind's alpha (0-31); 0 for other kinds.
u32 MapObject_GetFadeAlpha(MapObject *object);
// The old picture stays on screen as a copy until the new graphics have
// loaded; then the callback (when given) sees the copy's actor, which goes.
using ObjectDrawCopyCallback = void (*)(void *user, Actor3D *copy);
// The copy's actor; null when the change was made at once (the old graphics
// still loading, no actor, or a copy that could not be built).
Actor3D *MapObject_ChangeGraphics(MapObject *object, u32 graphicsId, ObjectDrawCopyCallback callback, void *user);
void MapObjectActor_SaveState(const Actor3D *actor, MapObjectSavedActor *out);
void MapObjectActor_RestoreState(Actor3D *actor, const MapObjectSavedActor *saved);
