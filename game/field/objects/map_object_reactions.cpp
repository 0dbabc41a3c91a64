// The tile reactions of map_object_step.h: what an object gets from the
// tiles it is placed on, steps off, steps onto, jumps from and lands on.
#include "game/field/map/tile_behavior.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_draw.h"
#include "game/field/objects/map_object_step.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/field_effects/kinds/shadow_effects.h"

namespace {

constexpr s32 kOne = 0x1000;
constexpr u32 kShadowBits = 0x30;
constexpr u32 kTrackBits = 0x3C0;
constexpr u32 kTrackKindFeet = 0x40;
constexpr u32 kTrackKindWheels = 0x80;
constexpr u32 kReflectionBits = 0xC00;

// Takes a mask. This file passes a single bit each time, so the answer is about that one bit.
bool Has(const MapObject *object, u32 bits)
{
    return MapObject_HasStatus(object, bits);
}

u32 Info(const MapObject *object)
{
    return MapObject_GetGraphicsInfo(object);
}

// Reaction sets run only for drawn objects, on fresh behaviours.
bool Prepare(MapObject *object)
{
    // The refresh comes before the draw test, so the stored behaviours are brought up to date even
    // when the object is not drawn and its reactions are skipped.
    MapObject_UpdateTileBehaviors(object);
    return MapObject_IsDrawReady(object);
}

// The bit is a latch: a bridge start tile sets it, further bridge tiles keep it, and the first
// tile that is neither clears it. An object that reaches a bridge tile without crossing a start
// tile never gets it and so counts as being underneath. It must run before Tracks, ShadowStart and
// the other steps whose tile tests read the bit.
void BridgeLevel(MapObject *object)
{
    const u32 b = object->tileBehavior;
    if (TileBehavior_IsBridgeStart(b)) {
        MapObject_SetStatus(object, MAP_OBJECT_ON_BRIDGE);
    } else if (Has(object, MAP_OBJECT_ON_BRIDGE) && !TileBehavior_IsBridge(b)) {
        MapObject_ClearStatus(object, MAP_OBJECT_ON_BRIDGE);
    }
}

// steppedIn is 0 for an object placed on the tile and 1 for one that walked or jumped onto it.
void Grass(MapObject *object, s32 steppedIn)
{
    if ((object->tileBehavior & 0xFF) == 0x02) {
        FieldEffect_AddGrass(object, steppedIn);
    }
}

void LongGrass(MapObject *object, s32 steppedIn)
{
    if ((object->tileBehavior & 0xFF) == 0x03) {
        FieldEffect_AddTallGrass(object, steppedIn);
    }
}

void EffectA6(MapObject *object, s32 steppedIn)
{
    if (TileBehavior_IsA6A7(object->tileBehavior)) {
        FieldEffect_AddSink(object, steppedIn);
    }
}

// The status bit limits this to one effect for an unbroken run of such tiles; the first other tile
// clears it, so the next run makes a new one.
void Effect17(MapObject *object)
{
    if (!TileBehavior_Is17(object->tileBehavior)) {
        MapObject_ClearStatus(object, MAP_OBJECT_TILE_EFFECT_MADE);
        return;
    }
    if (!Has(object, MAP_OBJECT_TILE_EFFECT_MADE)) {
        FieldEffect_AddTileLoop(object, 1);
        MapObject_SetStatus(object, MAP_OBJECT_TILE_EFFECT_MADE);
    }
}

// Behaviour and coordinates are passed in because a step start marks the tile being left, while a
// step end or landing marks the tile reached.
void GroundMark16(MapObject *object, u32 behavior, s32 x, s32 y, s32 z)
{
    if (TileBehavior_Is16Or1D(behavior)) {
        FieldEffect_AddSplash(object, x, y, z);
    }
}

void GroundMarkA4(MapObject *object, u32 behavior, s32 x, s32 y, s32 z)
{
    if (TileBehavior_IsA4A5(behavior)) {
        FieldEffect_AddDeepSplash(object, x, y, z);
    }
}

void Tracks(MapObject *object)
{
    // Graphics info 0x90, for example, leaves 0x80 here: wheels. A kind that is neither feet nor
    // wheels leaves nothing on sand but still gets marks 3 and 2 below.
    const u32 kind = Info(object) & kTrackBits;
    if (kind == 0) {
        return;
    }
    // The marks belong on the tile just left, so the previous behaviour is used and not the
    // current one.
    const u32 p = object->previousTileBehavior;
    if (TileBehavior_IsA9(p) && kind == kTrackKindFeet) {
        FieldEffect_AddTracks(object, 4);
    }
    if (MapObject_IsSandTrackTile(object, p)) {
        if (kind == kTrackKindFeet) {
            FieldEffect_AddTracks(object, 0);
        } else if (kind == kTrackKindWheels) {
            FieldEffect_AddTracks(object, 1);
        }
    } else if (TileBehavior_IsA1(p) || TileBehavior_IsA2(p) || TileBehavior_IsA3(p)) {
        FieldEffect_AddTracks(object, 3);
    } else if (MapObject_IsDeepGroundTrackTile(object, p)) {
        FieldEffect_AddTracks(object, 2);
    }
}

// Tiles where no shadow shows.
bool HidesShadow(const MapObject *object, u32 b)
{
    const u32 byte = b & 0xFF;
    // The water and deep ground tests depend on MAP_OBJECT_ON_BRIDGE: the same bridge tile counts
    // as water for an object under it but not for one on top.
    return byte == 0x02 || byte == 0x03 || TileBehavior_Is16Or1D(b) || TileBehavior_Is17(b)
        || TileBehavior_IsA4A5(b) || TileBehavior_IsA6A7(b) || byte == 0x2C || MapObject_IsWaterTile(object, b)
        || MapObject_IsDeepGroundTile(object, b);
}

bool CastsShadow(const MapObject *object)
{
    return (object->manager->flags & MAP_OBJECT_MANAGER_NO_SHADOWS) == 0 && (Info(object) & kShadowBits) != 0;
}

// On a hiding tile only the hidden bit is set and no shadow is made yet; a later start on a
// showing tile makes it. This never clears the hidden bit, so an object coming out of grass keeps
// it until ShadowEnd runs at the end of the step.
void ShadowStart(MapObject *object)
{
    if (!CastsShadow(object)) {
        return;
    }
    if (HidesShadow(object, object->tileBehavior)) {
        MapObject_SetStatus(object, MAP_OBJECT_SHADOW_HIDDEN);
        return;
    }
    if (!Has(object, MAP_OBJECT_SHADOW_MADE)) {
        FieldEffect_AddShadow(object);
    }
    MapObject_SetStatus(object, MAP_OBJECT_SHADOW_MADE);
}

void ShadowEnd(MapObject *object)
{
    if (!CastsShadow(object)) {
        return;
    }
    if (HidesShadow(object, object->tileBehavior)) {
        MapObject_SetStatus(object, MAP_OBJECT_SHADOW_HIDDEN);
    } else {
        MapObject_ClearStatus(object, MAP_OBJECT_SHADOW_HIDDEN);
    }
}

void SinkOffset(MapObject *object)
{
    // Cleared first, so an object exempt from sinking does not keep an offset from an earlier
    // tile.
    object->sinkOffset = {};
    if (Has(object, MAP_OBJECT_NO_SINK_OFFSET)) {
        return;
    }
    const u32 b = object->tileBehavior;
    s32 depth = 0;
    // A5 and A7 are tested before the paired tests, which would otherwise give them 12.
    if (TileBehavior_IsA5(b) || TileBehavior_IsA7(b)) {
        depth = 14;
    } else if (TileBehavior_IsA4A5(b) || TileBehavior_IsA6A7(b)) {
        depth = 12;
    } else if (TileBehavior_IsA3(b)) {
        depth = 16;
    } else if (TileBehavior_IsA2(b)) {
        depth = 14;
    } else if (TileBehavior_IsA1(b)) {
        depth = 12;
    }
    // Down is negative y: a depth of 14 gives -14 * 0x1000, or -0xE000.
    object->sinkOffset.y = -depth * kOne;
}

void ReflectionStart(MapObject *object)
{
    if ((Info(object) & kReflectionBits) == 0 || Has(object, MAP_OBJECT_REFLECTION_MADE)) {
        return;
    }
    u32 r = object->tileBehavior;
    if (!TileBehavior_IsReflective(r)) {
        // An object beside the water is reflected too: its own tile is tried first, then the one
        // below it on the map.
        r = MapObject_GetTileBehaviorInDirection(object, DIRECTION_DOWN);
        if (!TileBehavior_IsReflective(r)) {
            return;
        }
    }
    MapObject_SetStatus(object, MAP_OBJECT_REFLECTION_MADE);
    // 1D matches both tests, so the order decides: 2C and 1D give 2, 16 gives 0 and other
    // reflective tiles give 1.
    const s32 variant = TileBehavior_Is2COr1D(r) ? 2 : TileBehavior_Is16Or1D(r) ? 0 : 1;
    FieldEffect_AddReflection(object, variant);
}

// Clearing the bit only at the end of a move keeps ReflectionStart from adding a second reflection
// while the object walks along reflective tiles.
void ReflectionEnd(MapObject *object)
{
    if ((Info(object) & kReflectionBits) == 0 || !Has(object, MAP_OBJECT_REFLECTION_MADE)) {
        return;
    }
    if (!TileBehavior_IsReflective(MapObject_GetTileBehaviorInDirection(object, DIRECTION_DOWN))) {
        MapObject_ClearStatus(object, MAP_OBJECT_REFLECTION_MADE);
    }
}

void LandingDust(MapObject *object)
{
    const u32 b = object->tileBehavior;
    if (MapObject_IsWaterTile(object, b) || TileBehavior_Is17(b) || TileBehavior_IsSlidingGround(b)
        || TileBehavior_IsA4A5(b) || TileBehavior_IsA6A7(b) || MapObject_IsDeepGroundTile(object, b)) {
        return;
    }
    FieldEffect_AddLanding(object);
}

} // namespace

// No tile has been left here, so there are no tracks or splashes, and the grass effects get 0.
void MapObject_ReactToPlacement(MapObject *object)
{
    if (!Prepare(object)) {
        return;
    }
    BridgeLevel(object);
    Grass(object, 0);
    Effect17(object);
    ShadowStart(object);
    SinkOffset(object);
    LongGrass(object, 0);
    EffectA6(object, 0);
    ReflectionStart(object);
}

// Expects the tile coordinates to be on the new tile already, with the old one in the previous
// fields. The sink offset is left alone, so the old depth holds until the step ends.
void MapObject_ReactToStepStart(MapObject *object)
{
    if (!Prepare(object)) {
        return;
    }
    BridgeLevel(object);
    Grass(object, 1);
    Tracks(object);
    Effect17(object);
    ShadowStart(object);
    LongGrass(object, 1);
    EffectA6(object, 1);
    const u32 p = object->previousTileBehavior;
    GroundMark16(object, p, object->previousX, object->previousY, object->previousZ);
    GroundMarkA4(object, p, object->previousX, object->previousY, object->previousZ);
    ReflectionStart(object);
}

void MapObject_ReactToJumpStart(MapObject *object)
{
    if (!Prepare(object)) {
        return;
    }
    BridgeLevel(object);
    ShadowStart(object);
    ReflectionStart(object);
    // Forgetting the effect here lets the landing make a new one, even when the object comes down
    // on the same kind of tile.
    MapObject_ClearStatus(object, MAP_OBJECT_TILE_EFFECT_MADE);
}

// BridgeLevel is not run again: the bit set at the start of the step already fits this tile.
void MapObject_ReactToStepEnd(MapObject *object)
{
    if (!Prepare(object)) {
        return;
    }
    const u32 b = object->tileBehavior;
    SinkOffset(object);
    GroundMark16(object, b, object->x, object->y, object->z);
    GroundMarkA4(object, b, object->x, object->y, object->z);
    Effect17(object);
    ReflectionEnd(object);
    ShadowEnd(object);
}

void MapObject_ReactToLanding(MapObject *object)
{
    if (!Prepare(object)) {
        return;
    }
    const u32 b = object->tileBehavior;
    SinkOffset(object);
    GroundMark16(object, b, object->x, object->y, object->z);
    GroundMarkA4(object, b, object->x, object->y, object->z);
    Effect17(object);
    ReflectionEnd(object);
    ShadowEnd(object);
    // The jump start leaves grass out, so it is added on landing.
    Grass(object, 1);
    LandingDust(object);
}
