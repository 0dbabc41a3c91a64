/*
 * Prepares the 3D state, the picture manager and the motion player, then draws with them each
 * frame and takes them down again. Each function tests the pointers it needs, so a part that
 * failed to load just leaves its share of the work undone. The preview picture goes through create
 * (hidden), show, scale, restart and delete; previewCreature supplies its data and previewYOffset
 * is shared between placing and scaling it. Its motion is looked for in slot 0 of animPlayer, and
 * the picture must be deleted before the player or manager that serves it.
 */
#include "game/capsule_editor/capsule_editor_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature_anim.h"
#include "game/data/creature/creature_picture.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/creature/creature_sprite_anim.h"
#include "game/graphics/display.h"
#include "game/graphics/particles/particle_system.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "gx/gx_display.h"
#include "soft_sprite/soft_sprite.h"
#include "tex_vram/tex_vram.h"

#include <algorithm>

// The upper screen's 3D layer: the engine state, the VRAM kept for the
// preview's creature picture, the picture itself and the frame's drawing
// of pictures and particles (the ball's burst and the capsule's seals),
// and the picture's motions of archive 147.

namespace {

constexpr u32 kHeap = CAPSULE_EDITOR_HEAP;
constexpr u32 kTextureBytes = 0x8000;
constexpr u32 kTexturePaletteBytes = 0x80;
constexpr u32 kPictureFace = 2;
constexpr u32 kFrameScriptFace = 1;
constexpr s32 kPictureX = 192;
constexpr s32 kPictureY = 48;
constexpr s32 kPictureZ = -640;

void Setup3D()
{
    Render3D_ApplySetup({ .bg0Priority = 1 });
}

} // namespace

void CapsuleEditor_SetUp3D(CapsuleEditor *editor)
{
    editor->render3d = Render3D_New(kHeap, 0, 2, 0, 2, Setup3D);
    if (editor->render3d != nullptr) {
        // A key of 0 means that no space was given. Either one missing raises the assert, and the
        // hand-over further down tests each key again on its own.
        editor->textureKey = Gfd_AllocTexVram(kTextureBytes, 0, 0);
        editor->paletteKey = Gfd_AllocPlttVram(kTexturePaletteBytes, 0, 0);
        if (editor->textureKey == 0 || editor->paletteKey == 0) {
            Debug_AssertFailed();
        }
    }
    ParticleSystem_ClearSlots();
    // Pictures load their files while drawing; without the shadows there are none.
    editor->pictures = Archive_Exists(CREATURE_SHADOW_ARCHIVE) ? CreatureSprite_NewManager(kHeap) : nullptr;
    if (editor->pictures == nullptr) {
        return;
    }
    editor->animArchive = Archive_Exists(CREATURE_ANIM_ARCHIVE) ? Archive_Open(CREATURE_ANIM_ARCHIVE, kHeap) : nullptr;
    editor->animPlayer = CreatureSpriteAnim_NewPlayer(kHeap, 1, 0);
    // The manager is told where it may put its textures and palettes only under a valid key;
    // address and size are both read back from that key.
    if (editor->textureKey != 0) {
        CreatureSprite_SetTextureVram(editor->pictures, TexVramKey_GetAddress(editor->textureKey),
            TexVramKey_GetSize(editor->textureKey));
    }
    if (editor->paletteKey != 0) {
        CreatureSprite_SetPaletteVram(editor->pictures, PlttVramKey_GetAddress(editor->paletteKey),
            PlttVramKey_GetSize(editor->paletteKey));
    }
}

// Users go before what they use: the picture before its player and manager, the manager before the
// VRAM it was given, and the VRAM keys before the 3D state. Every pointer and key is cleared once
// released, so a second call finds nothing left to free.
void CapsuleEditor_TearDown3D(CapsuleEditor *editor)
{
    CapsuleEditor_DeletePreviewPicture(editor);
    if (editor->animPlayer != nullptr) {
        CreatureSpriteAnim_FreePlayer(editor->animPlayer);
        editor->animPlayer = nullptr;
    }
    if (editor->animArchive != nullptr) {
        Archive_Close(editor->animArchive);
        editor->animArchive = nullptr;
    }
    if (editor->pictures != nullptr) {
        CreatureSprite_FreeManager(editor->pictures);
        editor->pictures = nullptr;
    }
    if (editor->textureKey != 0) {
        Gfd_FreeTexVram(editor->textureKey);
        editor->textureKey = 0;
    }
    if (editor->paletteKey != 0) {
        Gfd_FreePlttVram(editor->paletteKey);
        editor->paletteKey = 0;
    }
    if (editor->render3d != nullptr) {
        Render3D_Free(editor->render3d);
        editor->render3d = nullptr;
        // The VRAM managers' memory goes with the state.
        Gfd_ResetVramHooks();
    }
}

void CapsuleEditor_Draw3D(CapsuleEditor *editor)
{
    if (editor->render3d == nullptr) {
        return;
    }
    Sprite2D_SetupView();
    if (editor->pictures != nullptr) {
        CreatureSprite_DrawAll(editor->pictures);
    }
    // Picture drawing leaves its own matrices and settings behind, so the geometry engine is reset
    // before the particles are drawn.
    Render3D_ResetGeometry();
    // A result other than 0 means particles were drawn; only then are the geometry state and the
    // 2D view put back.
    if (ParticleSystem_DrawAll() != 0) {
        Render3D_ResetGeometry();
        Sprite2D_SetupView();
    }
    // Particles step after being drawn, so this frame shows them as the previous update left them.
    ParticleSystem_UpdateAll();
    // Sprites made with character transfers (the preview's ball) get their
    // frame's characters here.
    SpriteSystem_UpdateCellTransfers();
    // The swap closes the frame's polygon list, so it has to come after everything that draws.
    Render3D_RequestSwapBuffers(1, 0);
}

void CapsuleEditor_UploadPictures(CapsuleEditor *editor)
{
    if (editor->pictures != nullptr) {
        CreatureSprite_UploadToVram(editor->pictures);
    }
}

// Replaces any earlier picture. An early return leaves previewPicture null, which the functions
// below accept as no picture.
void CapsuleEditor_CreatePreviewPicture(CapsuleEditor *editor)
{
    CapsuleEditor_DeletePreviewPicture(editor);
    if (editor->pictures == nullptr) {
        return;
    }
    CreaturePictureSpec picture {};
    Creature_MakeSpriteTemplate(&picture, &editor->previewCreature, kPictureFace);
    if (!Archive_Exists(picture.archive)) {
        return;
    }
    // Kept in the editor because scaling needs the same offset as its anchor row. An offset of 6
    // puts the picture at y 54.
    editor->previewYOffset = static_cast<s32>(
        BoxCreature_GetPictureYOffset(Creature_GetBoxForm(&editor->previewCreature), kPictureFace));
    CreatureSpriteFrame frames[CREATURE_SPRITE_FRAME_SCRIPT_LENGTH] {};
    const u32 kind = Creature_GetValue(&editor->previewCreature, CREATURE_VALUE_SPECIES, nullptr);
    // The frame script is fetched with kFrameScriptFace, while the image and its offset use
    // kPictureFace; changing one constant does not change the other.
    CreatureAnim_GetMotion(editor->animArchive, frames, kind, kFrameScriptFace);
    editor->previewPicture = CreatureSprite_Add(editor->pictures, &picture, kPictureX,
        kPictureY + editor->previewYOffset, kPictureZ, 0, frames, nullptr);
    if (editor->previewPicture != nullptr) {
        CreatureSprite_SetAttribute(editor->previewPicture, CREATURE_SPRITE_HIDDEN, 1);
    }
}

void CapsuleEditor_ShowPreviewPicture(CapsuleEditor *editor, bool shown)
{
    if (editor->previewPicture != nullptr) {
        CreatureSprite_SetAttribute(editor->previewPicture, CREATURE_SPRITE_HIDDEN, shown ? 0 : 1);
    }
}

void CapsuleEditor_ScalePreviewPicture(CapsuleEditor *editor, s32 scale)
{
    if (editor->previewPicture == nullptr) {
        return;
    }
    // Grown and shrunk about the picture's offset row, so that its feet stay put.
    CreatureSprite_SetScaleAnchorRow(editor->previewPicture, editor->previewYOffset);
    CreatureSprite_SetAttribute(editor->previewPicture, CREATURE_SPRITE_SCALE_X, scale);
    CreatureSprite_SetAttribute(editor->previewPicture, CREATURE_SPRITE_SCALE_Y, scale);
}

// Two animations can be running, the motion in the player's slot 0 and the picture's own frame
// script. The answer is true until both have ended.
bool CapsuleEditor_IsPreviewPictureAnimating(const CapsuleEditor *editor)
{
    if (editor->previewPicture == nullptr) {
        return false;
    }
    // A slot never started (no motion data) has nothing to wait for.
    const CreatureSpriteAnimPlayer *player = editor->animPlayer;
    if (player != nullptr && player->slots[0].task != nullptr && !CreatureSpriteAnim_IsFinished(player, 0)) {
        return true;
    }
    return CreatureSprite_IsAnimating(editor->previewPicture) != 0;
}

// Starts the frame script over and, when player and archive are both there, the motion with it.
// Without them the frame script plays alone.
void CapsuleEditor_RestartPreviewPicture(CapsuleEditor *editor)
{
    if (editor->previewPicture == nullptr) {
        return;
    }
    CreatureSprite_RestartAnimation(editor->previewPicture);
    if (editor->animPlayer != nullptr && editor->animArchive != nullptr) {
        const u32 kind = Creature_GetValue(&editor->previewCreature, CREATURE_VALUE_SPECIES, nullptr);
        CreatureAnim_Start(editor->animArchive, editor->animPlayer, editor->previewPicture, kind, kPictureFace, 0, 0);
    }
}

// The motion is stopped first, since the player was handed this picture when it was restarted and
// must not go on moving it once it is deleted. Calling this with no picture does no harm to the
// pointer, which stays null.
void CapsuleEditor_DeletePreviewPicture(CapsuleEditor *editor)
{
    if (editor->animPlayer != nullptr) {
        CreatureSpriteAnim_Stop(editor->animPlayer, 0);
    }
    if (editor->previewPicture != nullptr) {
        CreatureSprite_Delete(editor->previewPicture);
        editor->previewPicture = nullptr;
    }
}
