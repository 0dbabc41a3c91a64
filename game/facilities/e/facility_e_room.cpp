// Facility E's showing in the room: both sides' creature icons and
// held-item markers, their exchange under event 27, and the particle
// effects, mirrored on demand. The icons and markers are records (place,
// visibility) here; after each room operation the scene's sprites are
// brought in line with them, so a scene made anew after a child holds
// only what the scripts add again.
#include "game/facilities/e/facility_e.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/scene/facility_scene.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/system/memory/heap.h"
#include "g2d_resource/g2d_records.h"
#include "gx/gx_load.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_color.h"
#include "game/graphics/particles/particle_manager.h"
#include "game/graphics/particles/particle_system.h"

#include <algorithm>
#include <utility>

namespace {

// The first row is the player's side at the left, the second the opponents' at the right. Both
// columns slant towards the middle, and the rows below are 23 pixels apart.
constexpr s16 kIconX[2][FACILITY_E_SIDE] = { { 33, 39, 43, 46 }, { 222, 216, 213, 210 } };
constexpr s16 kIconY[FACILITY_E_SIDE] = { 20, 43, 66, 89 };
constexpr s32 kMirrorShift = -4'096; // -1.0 in 20.12

// Any number other than 0 means the opponents, so script values can index the two-row arrays
// directly.
u32 SideIndex(u32 side)
{
    return side != 0 ? 1 : 0;
}

// The index is checked against the party first, so an empty place counts as holding nothing.
bool HoldsItem(const FacilityEChallenge *e, u32 side, u32 i)
{
    const Party *p = SideIndex(side) == 0 ? e->party : e->opponentParty;
    return i < Party_GetCount(p) && Creature_GetValue(Party_GetCreature(p, i), CREATURE_VALUE_HELD_ITEM, nullptr) != 0;
}

constexpr u32 kSceneHeap = 94;
constexpr u32 kBackdropArchive = 150;
constexpr u32 kDimColours = 4'096;
// The block that follows the event backdrop's palette, which fills 0x4000 to 0x5FFF.
constexpr u32 kDimOffset = 0x6000;

// Hands the challenge to MirrorCallback, which receives just the emitter. It is set for the length
// of the emit call in FacilityE_PlayEffect and is null otherwise.
const FacilityEChallenge *sEmitting;

FacilityScene *SceneOf(FacilitySystem *system)
{
    return system != nullptr && system->sceneExists ? FacilitySystem_GetScene(system) : nullptr;
}

// The scene's slot of a side's creature i: the player's first, then the
// opponents'.
u32 SceneSlot(const FacilityEChallenge *e, u32 side, u32 i)
{
    // The opponents start right after the creatures the player really has: with two of them,
    // opponent 1 is in slot 2 + 1 = 3. A change in the player's count therefore moves the
    // opponents' slots.
    return SideIndex(side) == 0 ? i : FacilityE_GetSideCount(e, 0) + i;
}

const CreatureRecord *SideCreature(const FacilityEChallenge *e, u32 side, u32 i)
{
    const Party *p = SideIndex(side) == 0 ? e->party : e->opponentParty;
    return p != nullptr && i < Party_GetCount(p) ? Party_GetCreature(p, i) : nullptr;
}

// Makes one sprite match its record. A record that does not exist, or graphics marked as not
// loaded, removes the sprite; otherwise it is made if missing, then placed and shown or hidden.
// The record is left unchanged, so repeating the call is harmless to it.
void SyncIcon(FacilityScene *scene, const FacilityEChallenge *e, u32 side, u32 i)
{
    const FacilityERoomSprite &m = e->icons[side][i];
    const u32 slot = SceneSlot(e, side, i);
    SpriteHandle *h = FacilityScene_GetCreatureIcon(scene, slot);
    if (m.exists == 0 || e->iconGraphics == 0) {
        FacilityScene_RemoveCreatureIcon(scene, slot);
        return;
    }
    if (h == nullptr) {
        // A room made again after a child has none until 29 runs again.
        if (!FacilityScene_HasCreatureIconResources(scene)) {
            return;
        }
        h = FacilityScene_AddCreatureIcon(scene, SideCreature(e, side, i), slot, m.x, m.y);
        if (h == nullptr) {
            return;
        }
        // Set once, when the sprite is made; position and visibility are set again on each pass.
        SpriteHandle_SetAutoAnimate(h, 0);
        SpriteHandle_SetOamPriority(h, 2);
    }
    SpriteHandle_SetPosition(h, m.x, m.y);
    SpriteHandle_SetDrawFlag(h, m.shown != 0 ? 1 : 0);
}

// Works as SyncIcon does, but a marker needs no creature, because its graphics are the same
// whoever holds the item.
void SyncMarker(FacilityScene *scene, const FacilityEChallenge *e, u32 side, u32 i)
{
    const FacilityERoomSprite &m = e->markers[side][i];
    const u32 slot = SceneSlot(e, side, i);
    SpriteHandle *h = FacilityScene_GetItemMarker(scene, slot);
    if (m.exists == 0 || e->markerGraphics == 0) {
        FacilityScene_RemoveItemMarker(scene, slot);
        return;
    }
    if (h == nullptr) {
        // The flag in the challenge can say loaded while a new scene has no resources yet. The
        // marker then waits until operation 33 has run again.
        if (!FacilityScene_HasItemMarkerResources(scene)) {
            return;
        }
        h = FacilityScene_AddItemMarker(scene, slot, m.x, m.y);
        if (h == nullptr) {
            return;
        }
    }
    SpriteHandle_SetPosition(h, m.x, m.y);
    SpriteHandle_SetDrawFlag(h, m.shown != 0 ? 1 : 0);
}

// The scene's icons and markers made, moved, shown or taken away as the
// records say.
void SyncRoomSprites(FacilitySystem *system, const FacilityEChallenge *e)
{
    FacilityScene *scene = SceneOf(system);
    if (scene == nullptr || e == nullptr) {
        return;
    }
    for (u32 side = 0; side < 2; ++side) {
        for (u32 i = 0; i < FACILITY_E_SIDE; ++i) {
            SyncIcon(scene, e, side, i);
            SyncMarker(scene, e, side, i);
        }
    }
}

// The flag records what the script asked for, so it is set even without a scene or after a failed
// load. The sprite code checks the scene's real resources before it makes anything.
void LoadGraphics(FacilitySystem *system, u8 *flag, bool icons)
{
    *flag = 1;
    if (FacilityScene *scene = SceneOf(system)) {
        if (!(icons ? FacilityScene_LoadCreatureIconResources(scene) : FacilityScene_LoadItemMarkerResources(scene))) {
            Facility_Log("facility E %s graphics not loaded", icons ? "icon" : "marker");
        }
    }
}

void UnloadGraphics(FacilitySystem *system, u8 *flag, bool icons)
{
    *flag = 0;
    if (FacilityScene *scene = SceneOf(system)) {
        if (icons) {
            FacilityScene_UnloadCreatureIconResources(scene);
        } else {
            FacilityScene_UnloadItemMarkerResources(scene);
        }
    }
}

void MirrorCallback(ParticleEmitter *emitter)
{
    FacilityE_MirrorEmitter(emitter, sEmitting);
}

} // namespace

// The number of creatures to show on a side: the smallest of the party's count, the number the
// mode asks for and the places available. Without a challenge or a party it is 0.
u32 FacilityE_GetSideCount(const FacilityEChallenge *e, u32 side)
{
    if (e == nullptr) {
        return 0;
    }
    const Party *p = SideIndex(side) == 0 ? e->party : e->opponentParty;
    const u32 wanted = SideIndex(side) == 0 ? FacilityE_GetPartySize(e->mode, true)
                                            : FacilityE_GetOpponentPartySize(e->mode, true);
    return p != nullptr ? std::min({ Party_GetCount(p), wanted, FACILITY_E_SIDE }) : 0;
}

// A slot past the end uses the last place: slot 9 on side 0 gives x 46 and y 89.
void FacilityE_GetIconPosition(u32 side, u32 slot, s16 *x, s16 *y)
{
    slot = std::min<u32>(slot, FACILITY_E_SIDE - 1);
    *x = kIconX[SideIndex(side)][slot];
    *y = kIconY[slot];
}

void FacilityE_AddCreatureIcons(FacilityEChallenge *e, u32 side)
{
    // Just a warning. The records are made anyway, and the icons can appear once operation 29 has
    // loaded their graphics.
    if (!e->iconGraphics) {
        Facility_Log("facility E icons added before their graphics");
    }
    const u32 n = FacilityE_GetSideCount(e, side);
    for (u32 i = 0; i < n; ++i) {
        FacilityERoomSprite &s = e->icons[SideIndex(side)][i];
        // Places come from the side's own column, so adding icons again also undoes an earlier
        // exchange of sides.
        FacilityE_GetIconPosition(side, i, &s.x, &s.y);
        s.exists = 1;
        s.shown = 1;
    }
}

void FacilityE_RemoveCreatureIcons(FacilityEChallenge *e, u32 side)
{
    // Clears the whole row and not just the current count, so no record survives if the party has
    // become smaller.
    for (FacilityERoomSprite &s : e->icons[SideIndex(side)]) {
        s = {};
    }
}

// Changes visibility for an icon that has been added; it does not create one. Only show = 1 shows
// it, and any other value hides it.
void FacilityE_ShowCreatureIcon(FacilityEChallenge *e, u32 side, u32 show, u32 i)
{
    if (i >= FacilityE_GetSideCount(e, side)) {
        return;
    }
    FacilityERoomSprite &s = e->icons[SideIndex(side)][i];
    if (s.exists) {
        s.shown = show == 1 ? 1 : 0;
    }
}

void FacilityE_AddItemMarkers(FacilityEChallenge *e, u32 side)
{
    if (!e->markerGraphics) {
        Facility_Log("facility E markers added before their graphics");
    }
    const u32 n = FacilityE_GetSideCount(e, side);
    for (u32 i = 0; i < n; ++i) {
        FacilityERoomSprite &s = e->markers[SideIndex(side)][i];
        FacilityE_GetIconPosition(side, i, &s.x, &s.y);
        // Markers sit at a fixed offset from their icon, starting from the same table of places.
        s.x = static_cast<s16>(s.x + FACILITY_E_MARKER_DX);
        s.y = static_cast<s16>(s.y + FACILITY_E_MARKER_DY);
        s.exists = 1;
        // The item is checked now, and the record does not follow later changes. After an event
        // hands out items, the markers have to be added or shown again.
        s.shown = HoldsItem(e, side, i) ? 1 : 0;
    }
}

void FacilityE_RemoveItemMarkers(FacilityEChallenge *e, u32 side)
{
    for (FacilityERoomSprite &s : e->markers[SideIndex(side)]) {
        s = {};
    }
}

void FacilityE_ShowItemMarker(FacilitySystem *system, FacilityEChallenge *e, u32 side, u32 i, u32 show)
{
    if (i >= FacilityE_GetSideCount(e, side)) {
        return;
    }
    FacilityERoomSprite &s = e->markers[SideIndex(side)][i];
    if (s.exists) {
        // Asking to show the marker of a creature without an item leaves it hidden.
        s.shown = show == 1 && HoldsItem(e, side, i) ? 1 : 0;
    }
    // This function has its own script command and does not pass through FacilityE_RoomOp, so it
    // must synchronise the sprites itself.
    SyncRoomSprites(system, e);
}

// Swaps the screen positions of both sides, place by place, and leaves the parties alone. Icon 0
// of the player moves from x 33 to x 222 and its counterpart the other way. A second call would
// swap them back.
void FacilityE_ExchangeSides(FacilityEChallenge *e)
{
    if (e->event != 27) {
        return;
    }
    const u32 n = std::min<u32>(FacilityE_GetPartySize(e->mode, true), FACILITY_E_SIDE);
    for (u32 i = 0; i < n; ++i) {
        std::swap(e->icons[0][i].x, e->icons[1][i].x);
        std::swap(e->icons[0][i].y, e->icons[1][i].y);
        std::swap(e->markers[0][i].x, e->markers[1][i].x);
        std::swap(e->markers[0][i].y, e->markers[1][i].y);
    }
}

// Runs one room operation on the records. For 41 and 42, a is the show value and b the creature,
// with the side fixed by the number.
void FacilityE_RoomOp(FacilitySystem *system, FacilityEChallenge *e, u8 op, u8 a, u8 b)
{
    switch (op) {
    case 25:
        FacilityE_ExchangeSides(e);
        break;
    case 29:
        LoadGraphics(system, &e->iconGraphics, true);
        break;
    case 30:
        UnloadGraphics(system, &e->iconGraphics, true);
        break;
    case 31:
        FacilityE_AddCreatureIcons(e, a);
        break;
    case 32:
        FacilityE_RemoveCreatureIcons(e, a);
        break;
    case 33:
        LoadGraphics(system, &e->markerGraphics, false);
        break;
    case 34:
        UnloadGraphics(system, &e->markerGraphics, false);
        break;
    case 35:
        FacilityE_AddItemMarkers(e, a);
        break;
    case 36:
        FacilityE_RemoveItemMarkers(e, a);
        break;
    case 41:
        FacilityE_ShowCreatureIcon(e, 0, a, b);
        break;
    case 42:
        FacilityE_ShowCreatureIcon(e, 1, a, b);
        break;
    case 43:
        FacilityE_LoadDimmedPalette(a, b);
        break;
    case 44:
        FacilityE_DimActorPalette(system, a, b);
        break;
    default:
        break;
    }
    // Runs after each operation, so the cases above need to change only records and flags for
    // icons and markers.
    SyncRoomSprites(system, e);
}

void FacilityE_DimActorPalette(FacilitySystem *system, u32 level, u32 actorId)
{
    FacilityScene *scene = SceneOf(system);
    PaletteData *palette = FacilityScene_GetPaletteData(scene);
    if (palette == nullptr) {
        Facility_Log("facility E actor palette: no room");
        return;
    }
    // Level 0 takes the blend off all 256 object colours, whichever actor was named, so an actor
    // that has left the room cannot stay dimmed.
    if (level == 0) {
        PaletteData_Blend(palette, PALETTE_KIND_MAIN_OBJ, 0, 256, 0, 0);
        return;
    }
    // The record, its grid sprite and the main sprite may each be missing, and each is checked
    // before the next is asked for.
    FacilityActorRecord *record = FacilityScene_FindActorRecord(system, static_cast<u16>(actorId));
    GridCharSprite *chars = record != nullptr && record->sprite != nullptr ? GridSprite_GetCharSprite(record->sprite)
                                                                            : nullptr;
    const Sprite *sprite = chars != nullptr ? GridCharSprite_GetMainSprite(chars) : nullptr;
    if (sprite == nullptr) {
        Facility_Log("facility E actor palette: actor %u has no sprite", actorId);
        return;
    }
    const u32 line = Sprite_GetExplicitPalette(sprite);
    PaletteData_Blend(palette, PALETTE_KIND_MAIN_OBJ, 16 * line, 16, std::min<u32>(level, 16), 0);
}

// Loads a backdrop palette darkened by level, where 0 leaves it as it is and 16 or more makes it
// black. The choice also sets how much is uploaded: 288 bytes are 144 colours, 480 bytes are 240.
void FacilityE_LoadDimmedPalette(u32 level, u32 choice)
{
    const u32 member = choice != 0 ? 142 : 143;
    const u32 size = choice != 0 ? 288 : 480;
    PaletteBlock *block = nullptr;
    void *file = Graphics_GetPaletteData(kBackdropArchive, member, &block, kSceneHeap);
    auto *colours = static_cast<u16 *>(Heap_AllocFromHead(kSceneHeap, kDimColours * 2));
    if (file != nullptr && block != nullptr && block->colors != nullptr && colours != nullptr) {
        // The file may hold fewer colours than the buffer, so the rest is made black first and no
        // stale heap contents can be uploaded.
        std::fill(colours, colours + kDimColours, 0);
        // The block's size is in bytes and a colour takes two, hence the division. The limit keeps
        // a larger file from running past the buffer.
        std::copy_n(block->colors, std::min<u32>(block->size / 2, kDimColours), colours);
        Palette_BlendColors(colours, colours, kDimColours, std::min<u32>(level, 16), 0);
        GX_BeginLoadMainBgExtPalette();
        GX_LoadMainBgExtPalette(colours, kDimOffset, size);
        GX_EndLoadMainBgExtPalette();
    } else {
        Facility_Log("facility E palette %u not loaded", member);
    }
    // Both blocks are freed on either path, and each is checked because one may have been obtained
    // when the other was not.
    if (colours != nullptr) {
        Heap_Free(colours);
    }
    if (file != nullptr) {
        Heap_Free(file);
    }
}

// Must run while the challenge still exists. The records are cleared and synchronised first, so
// the sprites are gone before the graphics they use are unloaded.
void FacilityE_ReleaseRoom(FacilitySystem *system, FacilityEChallenge *e)
{
    if (e == nullptr) {
        return;
    }
    for (u32 side = 0; side < 2; ++side) {
        FacilityE_RemoveCreatureIcons(e, side);
        FacilityE_RemoveItemMarkers(e, side);
    }
    SyncRoomSprites(system, e);
    if (e->iconGraphics != 0) {
        UnloadGraphics(system, &e->iconGraphics, true);
    }
    if (e->markerGraphics != 0) {
        UnloadGraphics(system, &e->markerGraphics, false);
    }
}

// Turns an emitter to the other side when mirror is exactly 1. The horizontal axis is negated,
// while the position is set from the definition and moved by -4,096: an offset x of 1,024 becomes
// -3,072.
void FacilityE_MirrorEmitter(ParticleEmitter *emitter, const FacilityEChallenge *e)
{
    if (emitter == nullptr || e == nullptr || e->mirror != 1) {
        return;
    }
    emitter->axis.x = static_cast<s16>(-emitter->axis.x);
    if (emitter->resource != nullptr && emitter->resource->definition != nullptr) {
        const ParticleDefinition *d = emitter->resource->definition;
        emitter->position = { d->offset[0] + kMirrorShift, d->offset[1], d->offset[2] };
    }
}

// Returns false if there is no room, if it has no particles, or if the emitter could not be made.
bool FacilityE_PlayEffect(FacilitySystem *system, FacilityEChallenge *e, u32 emitter)
{
    FacilityScene *scene = system != nullptr && system->sceneExists ? FacilitySystem_GetScene(system) : nullptr;
    FacilityParticles *particles = scene != nullptr ? FacilityScene_GetParticles(scene) : nullptr;
    if (particles == nullptr) {
        return false;
    }
    sEmitting = e;
    const bool made = FacilityParticles_EmitWithCallback(particles, 0, emitter, MirrorCallback);
    // Cleared at once, so the pointer cannot outlast the challenge; FacilityE_MirrorEmitter does
    // nothing when it is null.
    sEmitting = nullptr;
    return made;
}
