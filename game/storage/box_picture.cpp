// The top screen's 3D side: main BG0 drawn by the 3D engine under the
// info panel, the picture manager with its texture and palette memory,
// and the info panel's creature picture. The frame task draws the
// pictures and the V-blank task uploads their texture.
#include "game/storage/box_display.h"

#include "g3/g3_commands.h"
#include "g3/g3_engine.h"
#include "game/data/creature/creature_picture.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/storage/storage_box_app.h"
#include "game/system/files/archive.h"
#include "global3d/global3d.h"
#include "soft_sprite/soft_sprite.h"
#include "tex_vram/tex_vram.h"

#include <cstdio>

namespace {

constexpr u32 kTextureBytes = 0x8000;
constexpr u32 kTexturePaletteBytes = 192;
constexpr s32 kPictureX = 44;
constexpr s32 kPictureY = 84;
constexpr u32 kPlaceholderKind = 1;

// Run both as the callback given to Render3D_New and once more by BoxPicture_Init3D.
void Setup3D()
{
    Render3D_ApplySetup({ .bg0Priority = 1 });
}

constexpr u32 kShadowMember = 251;
constexpr u32 kShadowColoursMember = 252;

// The order of the tests matters: member count and size are asked for only once the archive and
// the member are known to exist. An empty member counts as unreadable.
bool IsReadable(u32 archive, u32 member)
{
    return Archive_Exists(archive) && member < Archive_GetMemberCountById(archive)
        && Archive_GetMemberSizeById(archive, member) > 0;
}

// A picture's files are read while it is drawn, where a missing one would
// stop the game: without them there is no picture.
bool CanDraw(const CreaturePictureSpec &files)
{
    return IsReadable(files.archive, files.characterMember) && IsReadable(files.archive, files.paletteMember)
        && IsReadable(CREATURE_SHADOW_ARCHIVE, kShadowMember)
        && IsReadable(CREATURE_SHADOW_ARCHIVE, kShadowColoursMember);
}

// Returns null when there is no manager or a file is missing. Callers store the result as it is,
// so a null info.picture simply means that no picture is shown.
CreatureSprite *AddPicture(BoxDisplay *display, const CreaturePictureSpec &files)
{
    if (display->pictures == nullptr || !CanDraw(files)) {
        return nullptr;
    }
    return CreatureSprite_Add(display->pictures, &files, kPictureX, kPictureY, 0, 0, nullptr, nullptr);
}

} // namespace

// Any step may fail and leave its pointer or key at zero; the functions below test for that, and
// BoxPicture_Free3D releases whatever was obtained.
void BoxPicture_Init3D(BoxDisplay *display)
{
    display->render3d = Render3D_New(BOX_DISPLAY_HEAP, 0, 1, 0, 1, Setup3D);
    if (display->render3d == nullptr) {
        std::fprintf(stderr, "storage box: the 3D state could not be made\n");
        return;
    }
    Global3D_Init();
    GX_ResetMatrixStacks();
    // The library's start-up resets the display control: BG0 again.
    Setup3D();
    // A key of 0 means the allocation failed; the manager is then not given that memory.
    display->texVramKey = Gfd_AllocTexVram(kTextureBytes, 0, 0);
    display->plttVramKey = Gfd_AllocPlttVram(kTexturePaletteBytes, 0, 0);
    // The manager reads its shadow strip when made.
    if (!IsReadable(CREATURE_SHADOW_ARCHIVE, kShadowMember)) {
        // The texture and palette memory stays allocated on this path until BoxPicture_Free3D.
        return;
    }
    display->pictures = CreatureSprite_NewManager(BOX_DISPLAY_HEAP);
    if (display->pictures == nullptr) {
        return;
    }
    if (display->texVramKey != 0) {
        CreatureSprite_SetTextureVram(display->pictures, TexVramKey_GetAddress(display->texVramKey),
            TexVramKey_GetSize(display->texVramKey));
    }
    if (display->plttVramKey != 0) {
        CreatureSprite_SetPaletteVram(display->pictures, PlttVramKey_GetAddress(display->plttVramKey),
            PlttVramKey_GetSize(display->plttVramKey));
    }
}

void BoxPicture_Free3D(BoxDisplay *display)
{
    // The pointer is dropped without a delete of its own because the manager that made the picture
    // is freed next. Clearing it keeps a later BoxInfoPanel_DeletePicture from using it.
    display->info.picture = nullptr;
    if (display->pictures != nullptr) {
        CreatureSprite_FreeManager(display->pictures);
        display->pictures = nullptr;
    }
    if (display->texVramKey != 0) {
        Gfd_FreeTexVram(display->texVramKey);
        display->texVramKey = 0;
    }
    if (display->plttVramKey != 0) {
        Gfd_FreePlttVram(display->plttVramKey);
        display->plttVramKey = 0;
    }
    if (display->render3d != nullptr) {
        Render3D_Free(display->render3d);
        display->render3d = nullptr;
    }
}

// Runs once per frame. The geometry state is reset before the 2D view is set up, and the buffer
// swap is requested last, even when there is no manager and nothing was drawn.
void BoxPicture_DrawFrame(BoxDisplay *display)
{
    if (display->render3d == nullptr) {
        return;
    }
    Render3D_ResetGeometry();
    Sprite2D_SetupView();
    if (display->pictures != nullptr) {
        CreatureSprite_DrawAll(display->pictures);
    }
    Render3D_RequestSwapBuffers(0, 0);
}

void BoxPicture_Upload(BoxDisplay *display)
{
    // Nothing is uploaded while the info panel does not exist, even if the manager does.
    if (display->info.exists != 0 && display->pictures != nullptr) {
        CreatureSprite_UploadToVram(display->pictures);
    }
}

// Clearing the pointer makes repeated calls harmless, so both add functions can call this without
// checking.
void BoxInfoPanel_DeletePicture(BoxDisplay *display)
{
    if (display->info.picture != nullptr) {
        CreatureSprite_Delete(display->info.picture);
        display->info.picture = nullptr;
    }
}

// Builds a template from a fixed kind instead of a creature record, then follows the same path as
// a real picture.
void BoxInfoPanel_AddPlaceholder(BoxDisplay *display)
{
    if (display->info.exists == 0) {
        return;
    }
    BoxInfoPanel_DeletePicture(display);
    CreaturePictureSpec files {};
    CreatureSprite_MakeTemplate(&files, kPlaceholderKind, 0, 0, 0, 0, 0);
    display->info.picture = AddPicture(display, files);
}

void BoxInfoPanel_AddPicture(BoxDisplay *display)
{
    const StorageBoxInfoPanel *info = StorageBox_GetInfoPanel(display->view);
    // Comes before the null test so that moving to an empty place also removes the previous
    // creature's picture.
    BoxInfoPanel_DeletePicture(display);
    if (info->creature == nullptr) {
        return;
    }
    CreaturePictureSpec files {};
    // The cast is unchecked, so info->creature has to point to a BoxCreatureRecord.
    Creature_MakeSpriteTemplateForFace(&files, static_cast<const BoxCreatureRecord *>(info->creature),
        CREATURE_FACE_FRONT, CREATURE_PICTURE_SET_STANDARD);
    display->info.picture = AddPicture(display, files);
}
