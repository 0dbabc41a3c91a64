// The script's own sprites: managers of effect graphics (opcodes 73-77,
// 79, 80) and sprites copying a battler's picture (56-61, 81-83). Slot
// operands are checked here, where they enter; a graphics member missing
// from its archive loads nothing and is logged, so the sprite made from
// it later is refused by the sprite system instead of drawing garbage.
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/move_animation/effects/anim_movers.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/move_anim_internal.h"
#include "game/move_animation/move_anim_backgrounds.h"
#include "game/move_animation/effects/picture_change.h"
#include "game/move_animation/effects/sprite_effects.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "image_proxy/image_proxy.h"
#include "vram_transfer/vram_transfer_manager.h"
#include "game/system/frame/vram_transfer.h"

#include <cstring>

// Ties one own sprite to one battler's sprite while a task copies the position across. The record
// belongs to its entry in system->follows, and StopFollow ends the task and frees it. Both sprite
// pointers are borrowed, so the record has to go before the sprite it moves.
struct MoveAnimSpriteFollow {
    SpriteHandle *sprite;
    u8 counter;
    u8 interval;
    CreatureSprite *creature;
    SysTask *task;
};

namespace {

// Effect resources take their archive member number plus this base as id, so member 12 is known to
// its manager as 5012. Script sprites add the same base to their operands, which is how the two
// meet.
constexpr s32 kIdBase = 5000;
constexpr s32 kOwnIdBase = 20001;
constexpr u32 kOwnArchive = 27;
constexpr u32 kOwnPaletteMember = 75;
constexpr u32 kOwnCharsMember = 76;
constexpr u32 kOwnCellsMember = 77;
constexpr u32 kOwnAnimsMember = 78;
// Indexed by resource kind, so the order here has to match the SPRITE_RESOURCE_ values that
// LoadEffectResource is called with.
constexpr u32 kEffectArchives[4] = { 21, 22, 23, 24 }; // characters, palettes, cells, animations
constexpr u32 kOwnSpritesMax = 5;
constexpr s32 kSubSurfaceY = 272 * 4096;
constexpr u32 kPictureBytes = 3200;
constexpr u32 kPaletteBytes = 32;
constexpr u32 kFollowPriority = 4097;
constexpr u32 kUpdatePriority = 4096;
constexpr s32 kMainScreen = 1;

// The checks run from the outside in, as a count is only asked of an archive that exists and a
// size only of a member within the count. With 78 members, 77 is the last one accepted. A member
// of size zero counts as missing, because there would be nothing to load from it.
bool MemberPresent(u32 opcode, u32 archive, u32 member)
{
    if (Archive_Exists(archive) && member < Archive_GetMemberCountById(archive)
        && Archive_GetMemberSizeById(archive, member) != 0) {
        return true;
    }
    MoveAnim_LogFault(MOVE_ANIM_FAULT_MISSING_MEMBER, opcode, member);
    return false;
}

// Reads the operands of an opcode; false on a read fault.
bool ReadOperands(MoveAnimSystem *system, u32 *out, u32 count)
{
    // Operands are all taken before a caller checks any of them, so an opcode that refuses its
    // slot has still consumed its own words and the script goes on at the next command. The count
    // must therefore match the opcode exactly.
    MoveAnim_AdvancePc(system);
    for (u32 i = 0; i < count; i++) {
        out[i] = MoveAnim_NextWord(system);
    }
    return system->fault == 0;
}

// The operand is compared unsigned, so a negative number in the script is refused as well: -1
// arrives as 4294967295, which is above any slot count.
bool SlotInRange(u32 opcode, u32 slot, u32 slots)
{
    if (slot < slots) {
        return true;
    }
    MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, opcode, slot);
    return false;
}

// Gives back a manager whose sprite list and resource collections are both set up, or null if none
// could be made. The caller owns it and has to store it where FreeManagerSlot or
// MoveAnim_FreeOwnSprites will find it. The capacities array must hold one number for each
// resource kind.
SpriteManager *NewManager(SpriteSystem *spriteSystem, s32 maxSprites, const u32 capacities[SPRITE_RESOURCE_TYPE_COUNT])
{
    SpriteManager *manager = SpriteSystem_NewManager(spriteSystem);
    if (manager == nullptr) {
        return nullptr;
    }
    SpriteSystem_InitSpriteList(spriteSystem, manager, maxSprites);
    // This setting belongs to the renderer of the whole sprite system, not to the new manager, so
    // each new manager writes the same value again.
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(spriteSystem), 0, kSubSurfaceY);
    SpriteSystem_InitResources(spriteSystem, manager, capacities);
    return manager;
}

// A filled slot's manager in the way of a new one, or an empty one:
// either way the slot afterwards is empty.
SpriteManager *ManagerOf(const MoveAnimSystem *system, u32 opcode, u32 slot)
{
    if (!SlotInRange(opcode, slot, MOVE_ANIM_SPRITE_MANAGERS)) {
        return nullptr;
    }
    return system->spriteManagers[slot];
}

// Does nothing for an empty entry, so callers need not know whether the sprite was following
// anyone.
void StopFollow(MoveAnimSystem *system, u32 index)
{
    MoveAnimSpriteFollow *follow = system->follows[index];
    if (follow == nullptr) {
        return;
    }
    system->follows[index] = nullptr;
    SysTask *task = follow->task;
    // The task has to end before its record is freed, since RunFollow reads the record each time
    // it runs.
    MoveAnim_EndUncountedTask(system, task);
    Heap_Free(follow);
}

void PlaceAtCreature(SpriteHandle *sprite, const CreatureSprite *creature)
{
    s16 x = static_cast<s16>(CreatureSprite_GetAttribute(creature, CREATURE_SPRITE_X));
    // Elevation is taken off y so that the copy rises with a lifted battler: y 90 with elevation 8
    // places the sprite at 82.
    s16 y = static_cast<s16>(CreatureSprite_GetAttribute(creature, CREATURE_SPRITE_Y)
        - CreatureSprite_GetAttribute(creature, CREATURE_SPRITE_ELEVATION));
    SpriteHandle_SetPosition(sprite, x, y);
}

void RunFollow(SysTask *, void *data)
{
    auto *follow = static_cast<MoveAnimSpriteFollow *>(data);
    PlaceAtCreature(follow->sprite, follow->creature);
}

// Data of one update task, allocated by MoveAnimOp_KeepOwnSpriteUpdated and freed by the task
// itself when it ends. It holds the slot number, not a pointer to a sprite, so it stays usable
// after the slot is filled again.
struct UpdateTask {
    MoveAnimSystem *system;
    u32 slot;
};

void RunUpdate(SysTask *task, void *data)
{
    auto *update = static_cast<UpdateTask *>(data);
    MoveAnimSystem *system = update->system;
    // Clearing the active flag is the only stop signal. The task notices it on its next run, ends
    // itself and frees its data, so nobody else may free that block.
    if (system->updateSlots[update->slot].active == 0) {
        MoveAnim_EndUncountedTask(system, task);
        Heap_Free(update);
        return;
    }
    // The manager is looked up on each run because opcodes 56 and 59 can replace or free it while
    // the task lives. The update covers all sprites of the own manager, not just the one named in
    // the slot.
    if (system->ownSpriteManager != nullptr) {
        SpriteSystem_UpdateSprites(system->ownSpriteManager);
    }
}

// Fields not set here stay zero through the empty initialiser. The ids must be those under which
// the resources were loaded into the manager that will hold the sprite.
SpriteHandleTemplate ScriptTemplate(s16 x, s16 y, const s32 ids[SPRITE_RESOURCE_TYPE_COUNT])
{
    SpriteHandleTemplate t {};
    t.x = x;
    t.y = y;
    t.priority = 100;
    t.screen = kMainScreen;
    for (u32 i = 0; i < SPRITE_RESOURCE_TYPE_COUNT; i++) {
        t.resourceIds[i] = ids[i];
    }
    t.bgPriority = 1;
    return t;
}

s32 OwnId(const MoveAnimSystem *system, u32 base)
{
    // Own ids depend on the attacker as well as on the script's number: base 2 with attacker 3
    // gives 2 + 15000 + 20001 = 35003. Opcode 58 finds what opcode 57 loaded only if the base and
    // the attacker are the same for both.
    return static_cast<s32>(base) + kIdBase * static_cast<s32>(MoveAnim_GetAttacker(system)) + kOwnIdBase;
}

// The battler's picture into the own sprite: characters at the next
// V-blank, palette into the OBJ palette at the sprite's palette.
void SendPicture(MoveAnimSystem *system, SpriteHandle *sprite, u32 battler, s32 id)
{
    // A battler without a picture leaves the sprite with the characters and palette that opcode 57
    // loaded.
    const BattleCreaturePicture *picture = system->context->pictures[battler];
    if (picture == nullptr) {
        return;
    }
    // The characters resource is found by the sprite's own id, and its proxy tells where in video
    // memory those characters lie. Without a location there is no destination, so the transfer is
    // skipped while the palette below is still tried.
    SpriteResource *chars = SpriteResource_FindById(system->ownSpriteManager->collections[SPRITE_RESOURCE_CHARS], id);
    const ImageProxy *proxy = chars != nullptr ? SpriteResource_GetImageProxy(chars) : nullptr;
    if (proxy != nullptr && picture->tiles != nullptr && ImageProxy_HasVramLocation(proxy, VRAM_KIND_MAIN_OBJ)) {
        VramTransfer_Request(VRAM_TRANSFER_MAIN_OBJ_CHAR, ImageProxy_GetVramLocation(proxy, VRAM_KIND_MAIN_OBJ),
            picture->tiles, kPictureBytes);
    }
    s32 palette = MoveAnim_GetSpritePaletteIndex(sprite);
    // In this structure the field called member is used as the archive number, and paletteMember
    // is the member inside that archive.
    u32 archive = static_cast<u32>(picture->member);
    u32 member = static_cast<u32>(picture->paletteMember);
    if (system->paletteData != nullptr && palette >= 0 && MemberPresent(58, archive, member)) {
        // The offset counts colours while the size counts bytes: palette 3 starts at colour 48,
        // and 32 bytes fill its sixteen two-byte colours. A negative palette index was ruled out
        // above, since the cast would turn it into a huge offset.
        PaletteData_LoadFromArchive(system->paletteData, archive, member, system->heapId, PALETTE_KIND_MAIN_OBJ,
            kPaletteBytes, static_cast<u32>(palette) * 16);
    }
}

// A sprite of resources never loaded would draw from nothing.
bool ResourcesPresent(SpriteManager *manager, const s32 ids[SPRITE_RESOURCE_TYPE_COUNT])
{
    for (u32 kind = 0; kind < SPRITE_RESOURCE_TYPE_COUNT; kind++) {
        // Only kinds from the animation bank on may be left out. Characters, palette and cells
        // must be found in the manager even if their id equals SPRITE_RESOURCE_NONE.
        if (ids[kind] == SPRITE_RESOURCE_NONE && kind >= SPRITE_RESOURCE_CELL_ANIM_BANK) {
            continue;
        }
        if (manager->collections[kind] == nullptr || SpriteResource_FindById(manager->collections[kind], ids[kind]) == nullptr) {
            return false;
        }
    }
    return true;
}

void DeleteScriptSpritesOf(MoveAnimSystem *system, u32 slot)
{
    for (u32 i = 0; i < MOVE_ANIM_SCRIPT_SPRITES; i++) {
        // The recorded manager slot means something only while the sprite pointer is set. An
        // emptied entry keeps its old number, so the null check has to accompany the comparison.
        if (system->sprites[i] != nullptr && system->spriteManagerSlots[i] == slot) {
            SpriteHandle_Delete(system->sprites[i]);
            system->sprites[i] = nullptr;
        }
    }
}

void FreeManagerSlot(MoveAnimSystem *system, u32 slot)
{
    // The sprites' handles go first: freeing the manager frees only its list.
    DeleteScriptSpritesOf(system, slot);
    // A reference into the slot array, so that setting it to null at the end empties the slot
    // itself. The slot number must have been checked by the caller.
    SpriteManager *&manager = system->spriteManagers[slot];
    // A sprite effect still running would step freed sprites.
    MoveSpriteEffect_EndForManager(system, manager);
    if (manager != nullptr && system->context->spriteSystem != nullptr) {
        SpriteSystem_FreeManager(system->context->spriteSystem, manager);
    }
    manager = nullptr;
}

// Empties one own slot and everything that points at its sprite. It may be called on an empty
// slot, where the steps find nothing to do, and MoveAnim_FreeOwnSprites relies on that.
void DeleteOwnSprite(MoveAnimSystem *system, u32 slot)
{
    // Its follow task would place a deleted sprite.
    StopFollow(system, slot);
    // Update slots keep a copy of the sprite pointer, and several may name the same sprite, so all
    // of them are searched. This has to happen while ownSprites still holds the pointer to compare
    // with.
    for (MoveAnimSpriteUpdate &update : system->updateSlots) {
        if (update.sprite == system->ownSprites[slot]) {
            update.sprite = nullptr;
        }
    }
    if (system->ownSprites[slot] != nullptr) {
        SpriteHandle_Delete(system->ownSprites[slot]);
        system->ownSprites[slot] = nullptr;
    }
    system->ownSpritePresent[slot] = 0;
}

// List priorities by role and the battler types of attacker and defender;
// 0 keeps what the sprite has, hidden ones are marked.
void LayerByRole(SpriteHandle *sprite, u32 role, u8 attackerType, u8 defenderType)
{
    // The draw flag is only ever cleared here and never set, so a caller that wants the sprite
    // visible has to turn it on before calling LayerByRole.
    auto set = [sprite](u16 priority, bool hide) {
        SpriteHandle_SetPriority(sprite, priority);
        if (hide) {
            SpriteHandle_SetDrawFlag(sprite, 0);
        }
    };
    switch (role) {
    case 0:
        // For roles 0 and 2 the attacker's type decides between being shown at priority 1 and
        // being hidden at 255. With attacker type 2, for example, role 0 is hidden and role 2 is
        // shown.
        if (attackerType == 3 || attackerType == 4) {
            set(1, false);
        } else {
            set(255, true);
        }
        break;
    case 1:
        // Roles 1 and 3 look at the defender and never hide. Defender types outside 2 to 5 match
        // neither branch and leave the priority as it was.
        if (defenderType == 2 || defenderType == 5) {
            set(255, false);
        } else if (defenderType == 3 || defenderType == 4) {
            set(1, false);
        }
        break;
    case 2:
        if (attackerType == 2 || attackerType == 5) {
            set(1, false);
        } else {
            set(255, true);
        }
        break;
    case 3:
        if (defenderType == 2 || defenderType == 5) {
            set(1, false);
        } else if (defenderType == 3 || defenderType == 4) {
            set(255, false);
        }
        break;
    default:
        break;
    }
}

} // namespace

// Takes the own sprites down in order: follow tasks and sprites, then effects still working on the
// manager, then the manager. Afterwards the pointers are null, so a second call finds no sprites
// or manager left to free.
void MoveAnim_FreeOwnSprites(MoveAnimSystem *system)
{
    for (u32 i = 0; i < MOVE_ANIM_OWN_SPRITES; i++) {
        DeleteOwnSprite(system, i);
    }
    MoveSpriteEffect_EndForManager(system, system->ownSpriteManager);
    if (system->ownSpriteManager != nullptr && system->context->spriteSystem != nullptr) {
        SpriteSystem_FreeManager(system->context->spriteSystem, system->ownSpriteManager);
    }
    system->ownSpriteManager = nullptr;
}

// Frees the effect managers with their script sprites, but of the own sprites it stops only the
// following. Those sprites and their manager stay until MoveAnim_FreeOwnSprites is called.
void MoveAnim_EndScriptSprites(MoveAnimSystem *system)
{
    for (u32 slot = 0; slot < MOVE_ANIM_SPRITE_MANAGERS; slot++) {
        FreeManagerSlot(system, slot);
    }
    for (u32 i = 0; i < MOVE_ANIM_OWN_SPRITES; i++) {
        StopFollow(system, i);
    }
}

void MoveAnimOp_NewOwnManager(MoveAnimSystem *system)
{
    MoveAnim_AdvancePc(system);
    SpriteSystem *spriteSystem = MoveAnim_GetSpriteSystem(system);
    if (spriteSystem == nullptr) {
        return;
    }
    if (system->ownSpriteManager != nullptr) {
        // A second one would be lost: the first goes with its sprites.
        MoveAnim_FreeOwnSprites(system);
    }
    // Five resources each of characters, palettes, cells and animations, and none of the last two
    // kinds, which matches the ids MoveAnimOp_NewOwnSprite passes.
    static constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 5, 5, 5, 5, 0, 0 };
    system->ownSpriteManager = NewManager(spriteSystem, kOwnSpritesMax, kCapacities);
}

void MoveAnimOp_LoadOwnGraphics(MoveAnimSystem *system)
{
    u32 base = 0;
    if (!ReadOperands(system, &base, 1)) {
        return;
    }
    SpriteSystem *spriteSystem = MoveAnim_GetSpriteSystem(system);
    SpriteManager *manager = system->ownSpriteManager;
    if (spriteSystem == nullptr || manager == nullptr) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 57, base);
        return;
    }
    s32 id = OwnId(system, base);
    // The four parts load independently, so one missing member is logged and the rest still
    // arrive. The gap shows up in opcode 58, where ResourcesPresent looks for all four ids and
    // refuses the sprite.
    if (MemberPresent(57, kOwnArchive, kOwnCharsMember)) {
        SpriteSystem_LoadChars(spriteSystem, manager, kOwnArchive, kOwnCharsMember, 0, kMainScreen, id);
    }
    if (MemberPresent(57, kOwnArchive, kOwnPaletteMember)) {
        if (system->paletteData != nullptr) {
            SpriteSystem_LoadPaletteWithPaletteData(system->paletteData, PALETTE_KIND_MAIN_OBJ, spriteSystem, manager,
                kOwnArchive, kOwnPaletteMember, 0, 1, kMainScreen, id);
        } else {
            SpriteSystem_LoadPalette(spriteSystem, manager, kOwnArchive, kOwnPaletteMember, 0, 1, kMainScreen, id);
        }
    }
    if (MemberPresent(57, kOwnArchive, kOwnCellsMember)) {
        SpriteSystem_LoadCellBank(spriteSystem, manager, kOwnArchive, kOwnCellsMember, 0, id);
    }
    if (MemberPresent(57, kOwnArchive, kOwnAnimsMember)) {
        SpriteSystem_LoadCellAnimBank(spriteSystem, manager, kOwnArchive, kOwnAnimsMember, 0, id);
    }
}

void MoveAnimOp_NewOwnSprite(MoveAnimSystem *system)
{
    u32 w[4] = {};
    // The words are the battler's role, whether to follow it, the own slot, and the base number
    // that opcode 57 was given.
    if (!ReadOperands(system, w, 4) || !SlotInRange(58, w[2], MOVE_ANIM_OWN_SPRITES)) {
        return;
    }
    SpriteSystem *spriteSystem = MoveAnim_GetSpriteSystem(system);
    if (spriteSystem == nullptr || system->ownSpriteManager == nullptr) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 58, w[2]);
        return;
    }
    const u32 slot = w[2];
    const u32 battler = MoveAnim_GetBattlerByRole(system, w[0]);
    CreatureSprite *creature = MoveAnim_GetCreatureSprite(system, battler);
    const s32 id = OwnId(system, w[3]);
    const s32 ids[SPRITE_RESOURCE_TYPE_COUNT] = { id, id, id, id, SPRITE_RESOURCE_NONE, SPRITE_RESOURCE_NONE };
    s16 x = 0;
    s16 y = 0;
    // A role without a creature sprite still yields a sprite, placed at 0, 0 and hidden further
    // down. Later opcodes that name this slot then find something to work on.
    if (creature != nullptr) {
        x = static_cast<s16>(CreatureSprite_GetAttribute(creature, CREATURE_SPRITE_X));
        y = static_cast<s16>(CreatureSprite_GetAttribute(creature, CREATURE_SPRITE_Y)
            - CreatureSprite_GetAttribute(creature, CREATURE_SPRITE_ELEVATION));
    }
    const SpriteHandleTemplate t = ScriptTemplate(x, y, ids);
    // Deletion comes before the resource check, so if the new sprite is refused the slot ends up
    // empty and does not keep showing the old one.
    if (system->ownSprites[slot] != nullptr) {
        // The old sprite would be lost in a filled slot.
        DeleteOwnSprite(system, slot);
    }
    SpriteHandle *sprite = ResourcesPresent(system->ownSpriteManager, ids)
        ? SpriteSystem_AddSprite(spriteSystem, system->ownSpriteManager, &t)
        : nullptr;
    if (sprite == nullptr) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_MISSING_MEMBER, 58, static_cast<u32>(id));
        return;
    }
    if (creature == nullptr || CreatureSprite_GetAttribute(creature, CREATURE_SPRITE_HIDDEN) == 1) {
        SpriteHandle_SetDrawFlag(sprite, 0);
    }
    if (system->mode == MOVE_ANIM_MODE_CONTEST
        && CreatureSpriteData_CanFlip(MoveAnim_GetBattlerSpecies(system, battler), MoveAnim_GetBattlerForm(system, battler))) {
        SpriteHandle_SetFlipMode(sprite, 1);
    }
    if (creature != nullptr) {
        SendPicture(system, sprite, battler, id);
    }
    system->ownSprites[slot] = sprite;
    system->ownSpritePresent[slot] = 1;
    // Only the exact value 1 asks for following. Otherwise the sprite stays where the battler
    // stood when the sprite was made.
    if (w[1] != 1 || creature == nullptr) {
        return;
    }
    // From here on StopFollow is what frees this block, and it reaches it through system->follows.
    // The entry is free at this point because DeleteOwnSprite stopped any earlier follow of the
    // slot.
    auto *follow = static_cast<MoveAnimSpriteFollow *>(Heap_AllocFromHead(system->heapId, sizeof(MoveAnimSpriteFollow)));
    if (follow == nullptr) {
        return;
    }
    *follow = { sprite, 0, 0, creature, nullptr };
    follow->task = MoveAnim_StartUncountedTask(system, RunFollow, follow, kFollowPriority);
    if (follow->task != nullptr) {
        system->follows[slot] = follow;
    }
}

void MoveAnimOp_FreeOwnManager(MoveAnimSystem *system)
{
    MoveAnim_AdvancePc(system);
    MoveAnim_FreeOwnSprites(system);
}

void MoveAnimOp_DeleteOwnSprite(MoveAnimSystem *system)
{
    u32 slot = 0;
    if (ReadOperands(system, &slot, 1) && SlotInRange(60, slot, MOVE_ANIM_OWN_SPRITES)) {
        DeleteOwnSprite(system, slot);
    }
}

void MoveAnimOp_StopFollow(MoveAnimSystem *system)
{
    u32 index = 0;
    if (!ReadOperands(system, &index, 1)) {
        return;
    }
    // 4 names the picture background's follow task, which opcode 31 starts.
    if (index < MOVE_ANIM_OWN_SPRITES - 1) {
        // Indices 0 to 3 are own sprite slots here. A follow in the last own slot is not reachable
        // through this opcode and ends when its sprite is deleted or in MoveAnim_EndScriptSprites.
        StopFollow(system, index);
    } else if (index == MOVE_ANIM_OWN_SPRITES - 1) {
        MoveAnim_StopPictureBgFollow(system);
    } else {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 61, index);
    }
}

void MoveAnimOp_NewSpriteManager(MoveAnimSystem *system)
{
    u32 w[8] = {};
    // The words are the manager slot, the largest number of sprites, and one capacity for each
    // resource kind, which is why the array can be handed on from its third word.
    if (!ReadOperands(system, w, 8) || !SlotInRange(73, w[0], MOVE_ANIM_SPRITE_MANAGERS)) {
        return;
    }
    SpriteSystem *spriteSystem = MoveAnim_GetSpriteSystem(system);
    if (spriteSystem == nullptr) {
        return;
    }
    // A filled slot's manager would be lost.
    FreeManagerSlot(system, w[0]);
    system->spriteManagers[w[0]] = NewManager(spriteSystem, static_cast<s32>(w[1]), w + 2);
}

namespace {

// Opcodes 74-77: a resource of one effect archive into a manager.
void LoadEffectResource(MoveAnimSystem *system, u32 opcode, u32 kind)
{
    u32 w[3] = {};
    // The palette opcode has a third operand. Reading it for the others would swallow the start of
    // the next command.
    const u32 count = opcode == 75 ? 3 : 2;
    if (!ReadOperands(system, w, count)) {
        return;
    }
    SpriteManager *manager = ManagerOf(system, opcode, w[0]);
    SpriteSystem *spriteSystem = MoveAnim_GetSpriteSystem(system);
    const u32 archive = kEffectArchives[kind];
    if (manager == nullptr || spriteSystem == nullptr) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, opcode, w[0]);
        return;
    }
    if (!MemberPresent(opcode, archive, w[1])) {
        return;
    }
    // The id comes from the member number alone, so loads of different kinds can share one number.
    // They do not collide, because each kind is looked up in its own collection.
    const s32 id = static_cast<s32>(w[1]) + kIdBase;
    switch (kind) {
    case SPRITE_RESOURCE_CHARS:
        SpriteSystem_LoadChars(spriteSystem, manager, archive, w[1], 1, kMainScreen, id);
        break;
    case SPRITE_RESOURCE_PALETTE:
        // The third word stands where the characters load passes kMainScreen, so for palettes the
        // script picks the screen itself.
        if (system->paletteData != nullptr) {
            SpriteSystem_LoadPaletteWithPaletteData(system->paletteData, PALETTE_KIND_MAIN_OBJ, spriteSystem, manager,
                archive, w[1], 0, 1, static_cast<s32>(w[2]), id);
        } else {
            SpriteSystem_LoadPalette(spriteSystem, manager, archive, w[1], 0, 1, static_cast<s32>(w[2]), id);
        }
        break;
    case SPRITE_RESOURCE_CELL_BANK:
        SpriteSystem_LoadCellBank(spriteSystem, manager, archive, w[1], 1, id);
        break;
    default:
        SpriteSystem_LoadCellAnimBank(spriteSystem, manager, archive, w[1], 1, id);
        break;
    }
}

} // namespace

void MoveAnimOp_LoadSpriteChars(MoveAnimSystem *system) { LoadEffectResource(system, 74, SPRITE_RESOURCE_CHARS); }
void MoveAnimOp_LoadSpritePalette(MoveAnimSystem *system) { LoadEffectResource(system, 75, SPRITE_RESOURCE_PALETTE); }
void MoveAnimOp_LoadSpriteCells(MoveAnimSystem *system) { LoadEffectResource(system, 76, SPRITE_RESOURCE_CELL_BANK); }
void MoveAnimOp_LoadSpriteAnims(MoveAnimSystem *system) { LoadEffectResource(system, 77, SPRITE_RESOURCE_CELL_ANIM_BANK); }

void MoveAnimOp_NewScriptSprite(MoveAnimSystem *system)
{
    u32 w[8] = {};
    if (!ReadOperands(system, w, 8) || !SlotInRange(79, w[1], MOVE_ANIM_SCRIPT_SPRITES)) {
        return;
    }
    SpriteManager *manager = ManagerOf(system, 79, w[0]);
    SpriteSystem *spriteSystem = MoveAnim_GetSpriteSystem(system);
    s32 ids[SPRITE_RESOURCE_TYPE_COUNT];
    for (u32 i = 0; i < SPRITE_RESOURCE_TYPE_COUNT; i++) {
        // The sum is unsigned and wraps, so the script can also name ids below the base: a word of
        // 4294967295 gives 4999.
        ids[i] = static_cast<s32>(w[2 + i] + kIdBase);
    }
    const u32 defender = MoveAnim_GetDefender(system);
    const SpriteHandleTemplate t = ScriptTemplate(MoveAnim_GetHomeCoord(system, defender, 0),
        MoveAnim_GetHomeCoord(system, defender, 1), ids);
    // Stored before the checks below, so lastTemplate describes the latest sprite asked for, even
    // if that sprite is then refused.
    system->lastTemplate = t;
    if (manager == nullptr || spriteSystem == nullptr) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 79, w[0]);
        return;
    }
    const u32 slot = w[1];
    if (system->sprites[slot] != nullptr) {
        // The old sprite would be lost in a filled slot.
        SpriteHandle_Delete(system->sprites[slot]);
        system->sprites[slot] = nullptr;
    }
    system->sprites[slot] = ResourcesPresent(manager, ids) ? SpriteSystem_AddSprite(spriteSystem, manager, &t) : nullptr;
    // DeleteScriptSpritesOf uses this number to find the sprites of a manager about to be freed.
    // Without it, freeing the manager would leave the sprite's pointer behind in system->sprites.
    system->spriteManagerSlots[slot] = static_cast<u8>(w[0]);
    if (system->sprites[slot] == nullptr) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_MISSING_MEMBER, 79, w[2]);
    }
}

void MoveAnimOp_FreeSpriteManager(MoveAnimSystem *system)
{
    u32 slot = 0;
    if (ReadOperands(system, &slot, 1) && SlotInRange(80, slot, MOVE_ANIM_SPRITE_MANAGERS)) {
        FreeManagerSlot(system, slot);
    }
}

void MoveAnimOp_ShowOwnSprite(MoveAnimSystem *system)
{
    u32 w[2] = {};
    if (!ReadOperands(system, w, 2) || !SlotInRange(81, w[0], MOVE_ANIM_OWN_SPRITES)) {
        return;
    }
    SpriteHandle *sprite = system->ownSprites[w[0]];
    if (sprite == nullptr) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 81, w[0]);
        return;
    }
    SpriteHandle_SetDrawFlag(sprite, w[1] != 0 ? 1 : 0);
}

void MoveAnimOp_KeepOwnSpriteUpdated(MoveAnimSystem *system)
{
    u32 w[3] = {};
    // The words are the role, the update slot and the own sprite slot. The last two are separate
    // ranges and are checked against different limits.
    if (!ReadOperands(system, w, 3) || !SlotInRange(82, w[1], MOVE_ANIM_UPDATE_SLOTS)
        || !SlotInRange(82, w[2], MOVE_ANIM_OWN_SPRITES)) {
        return;
    }
    SpriteHandle *sprite = system->ownSprites[w[2]];
    if (sprite == nullptr) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 82, w[2]);
        return;
    }
    MoveAnimSpriteUpdate &update = system->updateSlots[w[1]];
    // Must be read before the entry is overwritten, because the new entry sets active to 1 and
    // would make every slot look as if its task were running.
    const bool running = update.active != 0;
    update = { MoveAnim_GetSpriteSystem(system), system->ownSpriteManager, sprite, 1 };
    // The sprite starts hidden and is shown again only if the battle type bit is set and the
    // battler has a visible sprite. LayerByRole comes last because it may hide the sprite once
    // more, and showing it after that would undo the layering.
    SpriteHandle_SetDrawFlag(sprite, 0);
    if (MoveAnim_IsBattleTypeBit1(system) == 0) {
        return;
    }
    const CreatureSprite *creature = MoveAnim_GetCreatureSprite(system, MoveAnim_GetBattlerByRole(system, w[0]));
    if (creature != nullptr && CreatureSprite_GetAttribute(creature, CREATURE_SPRITE_HIDDEN) != 1) {
        SpriteHandle_SetDrawFlag(sprite, 1);
    }
    LayerByRole(sprite, w[0], MoveAnim_ReadBattlerType(system, MoveAnim_GetAttacker(system)),
        MoveAnim_ReadBattlerType(system, MoveAnim_GetDefender(system)));
    if (running) {
        // The slot's task still runs: a second one would draw twice.
        return;
    }
    auto *data = static_cast<UpdateTask *>(Heap_AllocFromHead(system->heapId, sizeof(UpdateTask)));
    if (data != nullptr) {
        *data = { system, w[1] };
        // The task frees its own data when it ends, so the pointer is not kept anywhere else.
        MoveAnim_StartUncountedTask(system, RunUpdate, data, kUpdatePriority);
    }
}

void MoveAnimOp_StopOwnSpriteUpdate(MoveAnimSystem *system)
{
    u32 slot = 0;
    if (ReadOperands(system, &slot, 1) && SlotInRange(83, slot, MOVE_ANIM_UPDATE_SLOTS)) {
        // Clearing the flag is all that happens here. RunUpdate ends its task and frees the data
        // on its next run, and the sprite itself stays in its slot with the draw flag and priority
        // it had.
        system->updateSlots[slot].active = 0;
    }
}
