// The party menu's form-change effect over a panel: kind 487 takes the form
// its held item gives, kind 492 form 1; BG0 turns into a 3D layer where
// sparkles of archive 185 rise around the panel, the icon switches at a
// fixed frame of the particles, then the cry and message 202.
#include "game/party_screens/party_menu/party_menu_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_cry.h"
#include "game/data/creature/creature_forms.h"
#include "game/graphics/display.h"
#include "game/graphics/particles/particle_manager.h"
#include "game/graphics/particles/particle_system.h"
#include "game/graphics/particles/particle_file.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/index_progress.h"
#include "game/system/text/string_template.h"
#include "gx/gx_window_regs.h"
#include "tex_vram/tex_vram.h"

#include <cstring>

namespace {

// Kinds 487 and 492 have their own form rule, particle member and sound; ChangeForm, EmitterCount
// and Emit all branch on them, so a further kind needs a case in each.
constexpr u32 kItemFormKind = 487;
constexpr u32 kTwoFormKind = 492;
constexpr u32 kWorkSize = ParticleSystem_HostWorkSize(0x9000);
constexpr u8 kVramByKeys = PARTICLE_VRAM_RECORD_TEXTURES | PARTICLE_VRAM_RECORD_PALETTES;
constexpr s32 kNearClip = 4096;
constexpr s32 kFarClip = 3686400;
constexpr u32 kAllPlanes = 63;
constexpr u16 kSoundItemForm = 1363;
constexpr u16 kSoundTwoForm = 1364;
// Counted in calls made while the cry plays: the first 599 wait and the 600th goes on to the
// message.
constexpr s32 kCryFramesMax = 600;

// The numbers are the running order, because FormChangeEffect_Run moves on with state++.
// kChangeForm has to stay 0, since the start clears the whole effect with memset and relies on
// that as its first step.
enum Step : s32 {
    kChangeForm = 0,
    kWait1 = 1,
    kWait2 = 2,
    kTo3D = 3,
    kEmit = 4,
    kParticles = 5,
    kFreeParticles = 6,
    kCry = 7,
    kCryWait = 8,
    kMessage = 9,
    kMessageWait = 10,
};

// An x and y shift per slot. Even slots share x -16500 and odd slots 5000, while y falls row by
// row, as in 12000, 5000, -3000 for slots 0, 2 and 4.
constexpr s32 kEmitterOffsets[PARTY_MENU_SLOTS][2] = {
    { -16500, 12000 }, { 5000, 11500 }, { -16500, 5000 }, { 5000, 3500 }, { -16500, -3000 }, { 5000, -4500 },
};

// Runs for each emitter that Emit creates and gets the effect back as callback data. The slot's
// shift is added to the definition's own offset, so slot 3 moves an emitter by 5000 in x and 3500
// in y.
void PlaceEmitter(ParticleEmitter *emitter)
{
    auto *effect = static_cast<FormChangeEffect *>(ParticleSystem_GetCallbackData());
    if (effect == nullptr || emitter == nullptr || emitter->resource == nullptr
        || emitter->resource->definition == nullptr) {
        return;
    }
    // Keeps the table index within 0 to 5; a slot outside that range is placed as slot 0.
    const u32 slot = effect->slot >= 0 && effect->slot < static_cast<s32>(PARTY_MENU_SLOTS)
        ? static_cast<u32>(effect->slot)
        : 0;
    const ParticleDefinition *definition = emitter->resource->definition;
    emitter->position.x = definition->offset[0] + kEmitterOffsets[slot][0];
    emitter->position.y = definition->offset[1] + kEmitterOffsets[slot][1];
}

// Goes by the slot stored at the start and not by the cursor, so every step works on the same
// creature. The result can be null, which the callers test for.
CreatureRecord *CreatureOf(PartyMenu *menu, const FormChangeEffect *effect)
{
    return PartyMenu_GetCreature(menu, static_cast<u32>(effect->slot));
}

// Sets the new form in the record at once, while the panel keeps its old icon until RunParticles
// reaches swapFrame. The kind is stored because EmitterCount and Emit choose by it later.
void ChangeForm(PartyMenu *menu, FormChangeEffect *effect)
{
    CreatureRecord *creature = CreatureOf(menu, effect);
    // A missing creature reads as kind 0, which matches neither form branch, so the null record is
    // not passed to the form calls.
    effect->species = creature != nullptr ? static_cast<s32>(Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr))
                                          : 0;
    if (effect->species == static_cast<s32>(kItemFormKind)) {
        Creature_UpdateItemForm(creature);
        effect->swapFrame = 65;
        effect->particleMember = 0;
    } else if (effect->species == static_cast<s32>(kTwoFormKind)) {
        Creature_SetFormAndRecalc(creature, 1);
        effect->swapFrame = 35;
        effect->particleMember = 1;
    } else {
        // Runs on with no emitters and no sound.
        Debug_AssertFailed();
        effect->swapFrame = 0;
        effect->particleMember = 0;
    }
    // Comes after the form change, so the record handed to the index already has its new form.
    // Without field access or a field system this is skipped and the effect still runs.
    const PartyMenuFieldAccess *access = PartyMenu_GetFieldAccess();
    if (creature != nullptr && access != nullptr && access->getIndexProgress != nullptr
        && menu->args->fieldSystem != nullptr) {
        if (auto *progress = static_cast<IndexProgress *>(access->getIndexProgress(menu->args->fieldSystem))) {
            IndexProgress_MarkCaught(progress, creature);
        }
    }
}

// Emitters are numbered from 0 in the particle file, so 487 uses 0 to 2 and 492 uses 0 and 1. A
// count of 0 also keeps Emit from loading the file or playing a sound.
u32 EmitterCount(const FormChangeEffect *effect)
{
    if (effect->species == static_cast<s32>(kItemFormKind)) {
        return 3;
    }
    return effect->species == static_cast<s32>(kTwoFormKind) ? 2 : 0;
}

// A failure here leaves effect->particles null. The later steps accept that: the form, icon, cry
// and message still come, just without sparkles.
void StartParticles(FormChangeEffect *effect)
{
    ParticleSystem_ClearSlots();
    void *work = Heap_AllocFromHead(PARTY_MENU_HEAP, kWorkSize);
    if (work == nullptr) {
        return;
    }
    std::memset(work, 0, kWorkSize);
    auto *particles = ParticleSystem_New(ParticleSystem_AllocRecordedTexture, ParticleSystem_AllocRecordedPaletteLow,
        work, kWorkSize, 1, PARTY_MENU_HEAP);
    // The work buffer belongs to this code until a system has been made in it, so it has to be
    // given back here.
    if (particles == nullptr) {
        Heap_Free(work);
        return;
    }
    if (Camera *camera = ParticleSystem_GetCamera(particles)) {
        Camera_SetClipPlanes(kNearClip, kFarClip, camera);
    }
    effect->particles = particles;
}

// The sound depends on the kind alone, so it plays even when the particle system or its file could
// not be had.
void Emit(PartyMenu *menu, FormChangeEffect *effect)
{
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0, 1);
    auto *particles = static_cast<ParticleSystem *>(effect->particles);
    if (particles != nullptr && EmitterCount(effect) != 0) {
        void *file = ParticleSystem_LoadResourceFile(FORM_CHANGE_ARCHIVE, static_cast<u32>(effect->particleMember),
            PARTY_MENU_HEAP);
        if (file != nullptr) {
            ParticleSystem_SetResource(particles, file, kVramByKeys, 1);
            for (u32 i = 0; i < EmitterCount(effect); ++i) {
                ParticleSystem_CreateEmitterWithCallback(particles, i, PlaceEmitter, effect);
            }
        }
    }
    if (EmitterCount(effect) != 0) {
        PartyMenu_PlaySound(menu, effect->species == static_cast<s32>(kItemFormKind) ? kSoundItemForm : kSoundTwoForm);
    }
}

// Also reached from Finish after the effect's own freeing step; the null set at the end makes that
// second call do nothing.
void FreeParticles(FormChangeEffect *effect)
{
    auto *particles = static_cast<ParticleSystem *>(effect->particles);
    if (particles == nullptr) {
        return;
    }
    // Fetched before the system is freed, because afterwards there is no system left to ask for
    // its buffer.
    void *work = ParticleSystem_GetWorkBuffer(particles);
    ParticleSystem_Free(particles);
    if (work != nullptr) {
        Heap_Free(work);
    }
    effect->particles = nullptr;
}

// One frame of the particle step, true when it is over. The frame counter goes up before the
// comparison, so kind 487 changes its icon on the 65th call and kind 492 on the 35th.
bool RunParticles(PartyMenu *menu, FormChangeEffect *effect)
{
    effect->frame++;
    if (effect->frame == effect->swapFrame) {
        // The slot is read again first, so that the icon is loaded from the panel's new form.
        PartyMenu_RefreshSlot(menu, static_cast<u32>(effect->slot));
        PartyMenu_ReloadIcon(menu, static_cast<u32>(effect->slot));
    }
    Render3D_ResetGeometry();
    if (ParticleSystem_DrawAll() != 0) {
        Render3D_ResetGeometry();
    }
    ParticleSystem_UpdateAll();
    Render3D_RequestSwapBuffers(1, 0);
    const auto *particles = static_cast<const ParticleSystem *>(effect->particles);
    const s32 active = particles != nullptr ? ParticleSystem_GetActiveEmitterCount(particles) : 0;
    // Both conditions are needed: the emitters may end before the swap, or be missing altogether.
    // With swapFrame 65 the earliest end is frame 66; with swapFrame 0 the step can end on its
    // first frame, without an icon change.
    return effect->frame > effect->swapFrame && active == 0;
}

// The particles go first because their pointer lives in the effect. Clearing menu->formChange lets
// a new effect start and makes a later FormChangeEffect_Free do nothing.
void Finish(PartyMenu *menu, FormChangeEffect *effect)
{
    FreeParticles(effect);
    Heap_Free(effect);
    menu->formChange = nullptr;
}

} // namespace

bool FormChangeEffect_Start(PartyMenu *menu)
{
    if (menu->formChange != nullptr) {
        Debug_AssertFailed();
        return false;
    }
    auto *effect = static_cast<FormChangeEffect *>(Heap_AllocFromHead(PARTY_MENU_HEAP, sizeof(FormChangeEffect)));
    if (effect == nullptr) {
        return false;
    }
    std::memset(effect, 0, sizeof(*effect));
    // A cursor that stands on no panel falls back to slot 0.
    effect->slot = menu->cursor < PARTY_MENU_SLOTS ? menu->cursor : 0;
    menu->formChange = effect;
    return true;
}

// Does one step per call and returns 1 once the effect is over, 0 while it runs. Steps that break
// move on to the next state; those that must repeat return 0 before the shared state++.
u32 FormChangeEffect_Run(PartyMenu *menu)
{
    auto *effect = static_cast<FormChangeEffect *>(menu->formChange);
    if (effect == nullptr) {
        // Nothing to run (the start found no room): done at once.
        menu->args->resultAction = PARTY_MENU_RESULT_NONE;
        return 1;
    }
    switch (effect->state) {
    case kChangeForm:
        ChangeForm(menu, effect);
        break;
    case kWait1:
    // Two calls pass with nothing done before BG0 is handed over.
    case kWait2:
        break;
    case kTo3D:
        PartyMenu_SetBg0For3D(menu, 0);
        StartParticles(effect);
        GX_SetMainBlendAlpha(0, kAllPlanes, 31, 0);
        break;
    case kEmit:
        Emit(menu, effect);
        break;
    case kParticles:
        if (RunParticles(menu, effect)) {
            // Advanced by hand, because this case returns without reaching the shared state++ and
            // so repeats until the particles are done.
            effect->state++;
        }
        return 0;
    case kFreeParticles:
        FreeParticles(effect);
        PartyMenu_SetBg0For3D(menu, 1);
        GX_BlendNone();
        break;
    case kCry:
        if (const CreatureRecord *creature = CreatureOf(menu, effect)) {
            Creature_PlayCry(creature);
        }
        break;
    case kCryWait:
        // A cry that never reports its end does not hold the menu.
        if (Sound_IsCreatureCryPlaying() && ++effect->cryFrames < kCryFramesMax) {
            return 0;
        }
        break;
    case kMessage:
        // The nickname has to be in the template before message 202 is formatted from it.
        if (const CreatureRecord *creature = CreatureOf(menu, effect); creature != nullptr && menu->stringTemplate) {
            StringTemplate_SetNickname(menu->stringTemplate, 0, Creature_GetBoxForm(creature));
        }
        PartyMenu_ShowFormattedMessage(menu, 202);
        break;
    case kMessageWait:
        // Messages print at once.
        Finish(menu, effect);
        menu->args->resultAction = PARTY_MENU_RESULT_NONE;
        // Returns directly because Finish has freed the effect; the shared state++ below would
        // write to freed memory.
        return 1;
    default:
        return 0;
    }
    effect->state++;
    return 0;
}

// Called when the menu closes with an effect still running.
void FormChangeEffect_Free(PartyMenu *menu)
{
    if (auto *effect = static_cast<FormChangeEffect *>(menu->formChange)) {
        Finish(menu, effect);
    }
}
