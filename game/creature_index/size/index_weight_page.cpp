// The size tab's weight view: both icons on the pans of a balance beam
// that rocks, tilts toward the heavier side and, for large differences,
// throws the lighter icon into the air.
#include "game/creature_index/size/index_size_pages.h"

#include "fx/fx.h"
#include "fx/fx_trig.h"
#include "g2d_resource/resource_file.h"
#include "game/creature_index/index_app.h"
#include "game/creature_index/entry/index_entry_pages.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/kinds/index_data.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_color.h"
#include "game/graphics/scene3d/sprite3d.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "vram_transfer/vram_transfer_manager.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// Runs the weight view as a page module: the logic side works out the weight difference and the
// heavier side, and the display side loads the graphics, fades them in, animates the balance and
// takes it all down again. The last step of the display init turns the logic result into a table
// row, and StepMotion then goes through an optional wobble, a tilt and an optional launch, each
// run by its own task. The tasks work on records inside the view and report back through
// view->done, so a running task has to be removed before the view is freed. The beam quad belongs
// to the module and outlives each visit, while sprites, palette copies and motion records last for
// one visit only.
constexpr u32 kWeightMap = 73;
constexpr u32 kTitle = 44;
constexpr u32 kWeightLabel = 10;
constexpr u32 kTrainerWeightMale = 97;
constexpr u32 kTrainerWeightFemale = 98;
constexpr u32 kBeamTexture = 36;
constexpr u32 kBeamPalette = 6;
constexpr s32 kBalanceChars = 93, kBalancePalette = 14, kBalanceCells = 91, kBalanceAnims = 92;
// Each id is the member number plus 7000, so 93 becomes 7093, which keeps the set apart from the
// icon's 8000. Loading, sprite creation, palette lookup and unloading must all use the same ids.
constexpr s32 kBalanceCharsId = 7093, kBalancePaletteId = 7014, kBalanceCellsId = 7091, kBalanceAnimsId = 7092;
constexpr s32 kIconId = 8000;
constexpr u32 kIconArchive = 19;
constexpr u32 kFirstPlanes = 43;
constexpr u32 kBackdrop = 0x20;
// A level beam puts the icons at x 128 + 56 = 184 and 128 - 56 = 72 on y 64, with the pans 24
// lower at y 88. LoadBalance and LoadIcon create their sprites at these same places, so a change
// here has to be made there too.
constexpr s32 kPivotX = 128, kPivotY = 64, kPanDrop = 24, kArm = 56;
// Angles count 65,536 to a full turn, so 182 is about one degree and 546 about three. The rock is
// exactly three steps wide.
constexpr s32 kRock = 546, kRockStep = 182;

// The limits must rise from row to row, because the search stops at the first one that fits. A
// creature of 1000 against a trainer of 380 differs by 620 and takes the 750 row: no wobble, a
// tilt to 2730 (about 15 degrees) in steps of 512, no launch. Larger differences reach the same
// angle faster, and from the 1050 row on the lighter icon is launched too.
constexpr IndexBalanceRow kRows[] = {
    { 0, 1, 128, 0, 0, 0 },
    { 10, 1, 128, 728, 0, 0 },
    { 20, 1, 128, 546, 0, 0 },
    { 30, 1, 128, 728, 0, 0 },
    { 40, 1, 128, 910, 0, 0 },
    { 50, 0, 128, 1092, 0, 0 },
    { 60, 0, 128, 1274, 0, 0 },
    { 70, 0, 128, 1456, 0, 0 },
    { 150, 0, 128, 2730, 0, 0 },
    { 300, 0, 256, 2730, 0, 0 },
    { 500, 0, 384, 2730, 0, 0 },
    { 750, 0, 512, 2730, 0, 0 },
    { 1050, 0, 640, 2730, 1, 0 },
    { 1550, 0, 768, 2730, 1, -2 },
    { 2350, 0, 896, 2730, 1, -4 },
    { 3500, 0, 1024, 2730, 1, -8 },
    { 65535, 0, 1152, 2730, 1, -16 },
};
constexpr u32 kRowCount = sizeof(kRows) / sizeof(kRows[0]);

// Takes a null sprite so that callers can place a whole set of parts even when some graphics did
// not load.
void Place(SpriteHandle *sprite, s32 x, s32 y)
{
    if (sprite != nullptr) {
        SpriteHandle_SetPosition(sprite, static_cast<s16>(x), static_cast<s16>(y));
    }
}

// The flag is what StepMotion waits on. Once it is set the task is gone, so the task pointer kept
// in the view must not be used for another removal.
void EndTask(SysTask *task, s32 *done)
{
    if (done != nullptr) {
        *done = 1;
    }
    SysTask_Remove(task);
}

// The palette's colours copied out of a palette file; 0 when it holds none.
u32 CopyColours(void *file, u32 size, u16 *out, u32 count)
{
    PaletteBlock *block = nullptr;
    if (file == nullptr || ResourceFile_GetPaletteData(file, size, &block) == 0 || block == nullptr
        || block->colors == nullptr) {
        return 0;
    }
    // Colours are 16 bits wide, so the byte size is halved. A palette shorter than the buffer
    // fills only its start. Copying the colours lets the callers free the file straight
    // afterwards.
    const u32 n = std::min(count, block->size / 2);
    std::memcpy(out, block->colors, n * sizeof(u16));
    return n;
}

// Peeks at one byte instead of loading the member: 0x10 is the type byte that opens LZ77 data on
// this platform. The zero start value makes a read that delivers nothing count as unpacked.
bool IsPacked(ArchiveHandle *archive, u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPart(archive, member, 0, 1, &first);
    return first == 0x10;
}

} // namespace

// Limits are inclusive: a difference of 0 takes row 0, 1 to 10 take row 1, and 151 already takes
// the 300 row. The result is never null and points into the static table, so nobody frees it.
const IndexBalanceRow *IndexBalance_FindRow(u32 difference)
{
    for (const IndexBalanceRow &row : kRows) {
        if (row.limit >= difference) {
            return &row;
        }
    }
    // Past the last limit the heaviest row applies rather than none.
    return &kRows[kRowCount - 1];
}

u32 IndexBalance_RowIndex(const IndexBalanceRow *row)
{
    // Only pointers handed out by IndexBalance_FindRow make sense here; anything outside the table
    // asserts and counts as row 0.
    if (row < kRows || row >= kRows + kRowCount) {
        Debug_AssertFailed();
        return 0;
    }
    return static_cast<u32>(row - kRows);
}

void IndexWeightPage_PlaceBeam(const IndexBeamParts *parts, s32 angle)
{
    // The cast wraps negative angles into one turn, so -2730 becomes 62,806. Dropping four bits
    // leaves an index from 0 to 4095 into a table that stores sine and cosine in pairs.
    const u16 a = static_cast<u16>(angle);
    const u32 entry = a >> 4;
    const s32 sine = FX_SinCosTable[entry * 2];
    const s32 cosine = FX_SinCosTable[entry * 2 + 1];
    // Both factors are 20.12 fixed point, and the last shift turns the product into whole pixels.
    // At angle 0 this gives c = 56 and s = 0; at 2730 about 54 and 14.
    const s32 c = FX_Mul(cosine, kArm * FX_ONE) >> 12;
    const s32 s = FX_Mul(sine, kArm * FX_ONE) >> 12;
    if (parts->beam != nullptr) {
        Sprite3D_SetRotation(parts->beam, a);
    }
    // Screen y grows downward, so a positive angle lowers the trainer's side on the right and
    // raises the creature's on the left by the same amount. The pans get the same offsets as the
    // icons and so stay right below them.
    Place(parts->playerIcon, kPivotX + c, kPivotY + s);
    Place(parts->rightPan, kPivotX + c, kPivotY + kPanDrop + s);
    Place(parts->creatureIcon, kPivotX - c, kPivotY - s);
    Place(parts->leftPan, kPivotX - c, kPivotY + kPanDrop - s);
}

// One rock goes to one side, across to the other and back to level, and two rocks are played.
// Phases 2 to 4 set up a leg and fall into the shared step below, phase 1 only continues the
// current leg, and phase 5 ends the task. The beam finishes at exactly 0, which is where the tilt
// record starts.
void IndexWeightPage_WobbleTask(SysTask *task, void *data)
{
    auto *w = static_cast<IndexWobble *>(data);
    const s32 d = w->direction;
    switch (w->phase) {
    case 0:
        w->rocksLeft = 2;
        w->phase = 2;
        return;
    case 2:
        // With the creature heavier the direction is 1, so the first swing goes to -546 and dips
        // the creature's side first.
        w->target = -kRock * d;
        w->step = -kRockStep * d;
        w->nextPhase = 3;
        break;
    case 3:
        w->target = kRock * d;
        w->step = kRockStep * d;
        w->nextPhase = 4;
        break;
    case 4:
        w->target = 0;
        w->step = -kRockStep * d;
        w->rocksLeft -= 1;
        // The count goes from 2 to 1 after the first rock, which returns to phase 2, and then to
        // 0, which leads to the end.
        w->nextPhase = w->rocksLeft < 1 ? 5 : 2;
        break;
    case 1:
        break;
    default:
        EndTask(task, w->done);
        return;
    }
    w->phase = 1;
    const s32 next = w->angle + w->step;
    // A leg ends only when a step would pass the target, not when it lands on it. From 0 the angle
    // goes -182, -364, -546; the fourth call works out -728, is held at -546 and moves on to the
    // next leg, so each turning point shows for one extra call.
    if ((w->step < 0 && next < w->target) || (w->step > 0 && next > w->target)) {
        w->angle = w->target;
        w->phase = w->nextPhase;
    } else {
        w->angle = next;
    }
    IndexWeightPage_PlaceBeam(&w->parts, w->angle);
}

void IndexWeightPage_TiltTask(SysTask *task, void *data)
{
    auto *t = static_cast<IndexTilt *>(data);
    t->angle += t->step;
    // Clamping guarantees that the equality test below is met even when the step does not divide
    // the angle: 728 in steps of 128 is reached on the sixth call. A row with angle 0 overshoots
    // at once, is put back to 0 and ends on its first call.
    if ((t->step < 0 && t->angle < t->target) || (t->step >= 0 && t->angle > t->target)) {
        t->angle = t->target;
    }
    IndexWeightPage_PlaceBeam(&t->parts, t->angle);
    if (t->angle == t->target) {
        EndTask(task, t->done);
    }
}

void IndexWeightPage_LaunchTask(SysTask *task, void *data)
{
    auto *l = static_cast<IndexLaunch *>(data);
    switch (l->phase) {
    case 0: {
        l->count += 1;
        const s32 v = l->speed;
        // Height follows v * n + n * n / 2 with v negative for upward. At speed -16 the icon is
        // 128 pixels up after 16 calls and back at its base after 32, so riseFrames covers both
        // the way up and the way down.
        Place(l->icon, l->baseX, l->baseY + v * l->count + l->count * l->count / 2);
        // At or past: a speed of 0 has no rise at all, only the shake.
        if (l->count >= l->riseFrames) {
            l->count = 0;
            // The field is reused as the shake counter from here on. Speed 0 gives 1 and speed -16
            // gives -7; since phase 2 counts down before it tests, either value ends after one
            // shake to the right and left.
            l->riseFrames = v / 2 + 1;
            l->phase = 1;
        }
        return;
    }
    case 1:
    case 2:
        // The offset is set on the first of two calls and held through the second, so each side of
        // the shake shows for two calls.
        if (l->count == 0) {
            Place(l->icon, l->baseX + (l->phase == 1 ? 2 : -2), l->baseY);
        }
        l->count += 1;
        if (l->count < 2) {
            return;
        }
        l->count = 0;
        if (l->phase == 1) {
            l->phase = 2;
            return;
        }
        l->riseFrames -= 1;
        l->phase = l->riseFrames < 1 ? 3 : 1;
        return;
    default:
        // The shake leaves the icon two pixels to the left, so it is put back on its base before
        // the task ends.
        Place(l->icon, l->baseX, l->baseY);
        EndTask(task, l->done);
        return;
    }
}

namespace {

IndexBrightnessFade *MainRamp(IndexDrawing *drawing)
{
    return &drawing->fades[0];
}

IndexBeamParts PartsOf(IndexWeightBeam *beam, IndexWeightView *view)
{
    // The order must match the fields of IndexBeamParts. Four of them share one type, so a swapped
    // pair would still compile and move the wrong sprites.
    return { beam->beam, view->rightPan, view->leftPan, view->playerIcon, view->creatureIcon };
}

void SendPalettes(IndexDrawing *drawing, IndexWeightView *view)
{
    const s32 brightness = IndexBrightnessFade_GetBrightness(MainRamp(drawing));
    // Only darkening counts: a brightness of -16 becomes a full blend of 16 toward colour 0
    // (black), while zero or a positive brightness leaves the colours as they are.
    const u32 fraction = static_cast<u32>(std::clamp(-brightness, 0, 16));
    if (!VramTransfer_Exists() || drawing->sprites == nullptr) {
        return;
    }
    if (view->iconPaletteLoaded != 0) {
        // Each blend starts from the untouched copy and writes to a separate buffer. Blending in
        // place would add up from step to step and lose the original colours.
        Palette_BlendColors(view->iconColours, view->iconPaletteBuffer, 48, fraction, 0);
        const s32 index = SpriteSystem_GetPaletteIndex(drawing->sprites, kIconId, SPRITE_SCREEN_MAIN);
        if (index >= 0) {
            // A sprite palette has 16 colours of two bytes, hence 32 bytes per index. The 48 icon
            // colours fill three palettes and the 80 balance colours five, starting where the
            // sprite system placed them.
            VramTransfer_Request(VRAM_TRANSFER_MAIN_OBJ_PALETTE, static_cast<u32>(index) * 32,
                view->iconPaletteBuffer, sizeof(view->iconPaletteBuffer));
        }
    }
    if (view->balancePaletteLoaded != 0) {
        Palette_BlendColors(view->balanceColours, view->balancePaletteBuffer, 80, fraction, 0);
        const s32 index = SpriteSystem_GetPaletteIndex(drawing->sprites, kBalancePaletteId, SPRITE_SCREEN_MAIN);
        if (index >= 0) {
            VramTransfer_Request(VRAM_TRANSFER_MAIN_OBJ_PALETTE, static_cast<u32>(index) * 32,
                view->balancePaletteBuffer, sizeof(view->balancePaletteBuffer));
        }
    }
}

void StartWeightFade(IndexDrawing *drawing, const IndexWeightState *state, IndexWeightView *view, bool entering)
{
    // The view starts a fade of its own only while the tab controller reports 1. The palettes have
    // to be loaded by then, because the first blended colours are sent right away.
    if (IndexTabController_GetTabFade(state->tabController) != 1) {
        return;
    }
    IndexDrawing_StartTabFade(drawing, 0, true, 1, entering, kFirstPlanes, kBackdrop);
    SendPalettes(drawing, view);
}

bool StepWeightFade(IndexDrawing *drawing, const IndexWeightState *state, IndexWeightView *view)
{
    const bool done = IndexDrawing_StepTabFade(drawing, 0, IndexTabController_GetTabFade(state->tabController) == 1);
    if (!done) {
        SendPalettes(drawing, view);
    }
    return done;
}

void LoadIcon(IndexDrawing *drawing, const IndexShared *shared, IndexWeightView *view, u32 species, u32 heapId)
{
    if (drawing->spriteSystem == nullptr || drawing->sprites == nullptr || !Archive_Exists(kIconArchive)) {
        return;
    }
    ArchiveHandle *archive = Archive_Open(kIconArchive, heapId);
    if (archive == nullptr) {
        return;
    }
    const u32 form = IndexShared_GetFirstForm(shared, species);
    const u32 members = Archive_GetMemberCountById(kIconArchive);
    const u32 chars = CreatureIcon_GetMemberIndex(species, 0, form);
    const u32 palette = CreatureIcon_GetPaletteMemberIndex();
    const u32 cells = CreatureIcon_GetCellMemberIndex();
    const u32 anims = CreatureIcon_GetAnimMemberIndex();
    // All four members are checked against the archive's count before any is read, so an icon
    // outside the archive simply leaves the creature's pan empty.
    if (chars < members && palette < members && cells < members && anims < members) {
        bool ok = SpriteSystem_LoadCharsFromOpenArchiveWithCurrentMapping(drawing->spriteSystem, drawing->sprites,
            archive, chars, 0, SPRITE_SCREEN_MAIN, kIconId);
        // Each load stands to the left of the && so that it runs even when an earlier one failed;
        // the other way round, the rest would be skipped.
        ok = SpriteSystem_LoadPaletteFromOpenArchive(drawing->spriteSystem, drawing->sprites, archive, palette, 0, 3,
                 SPRITE_SCREEN_MAIN, kIconId)
                >= 0
            && ok;
        ok = SpriteSystem_LoadCellBankFromOpenArchive(drawing->spriteSystem, drawing->sprites, archive, cells, 0,
                 kIconId)
            && ok;
        ok = SpriteSystem_LoadCellAnimBankFromOpenArchive(drawing->spriteSystem, drawing->sprites, archive, anims, 0,
                 kIconId)
            && ok;
        // Set whatever the loads returned, so that the teardown also unloads a set that came in
        // only partly. Only the sprite itself depends on ok.
        view->iconsLoaded = 1;
        const u32 size = Archive_GetMemberSize(archive, palette);
        void *file = size != 0 ? Archive_LoadMember(archive, palette, heapId) : nullptr;
        view->iconPaletteLoaded = CopyColours(file, size, view->iconColours, 48) != 0 ? 1 : 0;
        if (file != nullptr) {
            Heap_Free(file);
        }
        if (ok) {
            view->creatureIcon = IndexDrawing_AddSprite(drawing, kIconId, kIconId, kIconId, kIconId, 72, 64, 0, 31,
                SPRITE_SCREEN_MAIN, 0);
            const s32 base = SpriteSystem_GetPaletteIndex(drawing->sprites, kIconId, SPRITE_SCREEN_MAIN);
            if (view->creatureIcon != nullptr && base >= 0) {
                // The three icon palettes were loaded as one block, so the creature's own palette
                // number is added to the block's first index.
                SpriteHandle_SetExplicitPalette(view->creatureIcon,
                    static_cast<u32>(base) + CreatureIcon_GetPaletteIndex(species, form, 0));
            }
        }
    }
    Archive_Close(archive);
}

void LoadBalance(IndexDrawing *drawing, const IndexShared *shared, IndexWeightView *view, u32 heapId)
{
    view->balanceLoaded = IndexDrawing_LoadSpriteSet(drawing, kBalanceChars, kBalanceCharsId, kBalancePalette,
                              kBalancePaletteId, 5, kBalanceCells, kBalanceCellsId, kBalanceAnims, kBalanceAnimsId,
                              SPRITE_SCREEN_MAIN)
        ? 1
        : 0;
    // The colours are read separately from the sprite set because fading needs a plain copy of
    // them to blend from.
    if (drawing->archive != nullptr && IndexDrawing_HasMember(drawing, kBalancePalette)) {
        const u32 size = Archive_GetMemberSize(drawing->archive, kBalancePalette);
        void *file = IndexDrawing_LoadMember(drawing, kBalancePalette, 0, heapId);
        view->balancePaletteLoaded = CopyColours(file, size, view->balanceColours, 80) != 0 ? 1 : 0;
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
    if (view->balanceLoaded == 0) {
        return;
    }
    const bool female = IndexShared_GetTrainerGender(shared) != 0;
    auto add = [drawing](s32 x, s32 y, u32 sequence, s32 oamPriority) {
        return IndexDrawing_AddSprite(drawing, kBalanceCharsId, kBalancePaletteId, kBalanceCellsId, kBalanceAnimsId,
            x, y, sequence, 31, SPRITE_SCREEN_MAIN, oamPriority);
    };
    // The trainer's icon comes from the balance graphics, not the icon archive, so it is missing
    // together with the pans while the creature's icon may still appear.
    view->playerIcon = add(184, 64, female ? 4 : 3, 0);
    view->stand = add(128, 106, 1, 1);
    view->rightPan = add(184, 88, 0, 0);
    view->leftPan = add(72, 88, 0, 0);
}

void BuildWeightView(IndexWeightBeam *beam, const IndexWeightState *state, IndexWeightView *view, u32 heapId)
{
    IndexDrawing *drawing = beam->drawing;
    IndexSizePage_LoadBackground(drawing, kWeightMap, heapId);
    IndexSizePage_PrintTexts(drawing, state->shared, kTitle, kWeightLabel, IndexData_GetBankA(), kTrainerWeightMale,
        kTrainerWeightFemale, heapId);
    const s32 species = IndexShared_GetCurrentSpecies(state->shared);
    if (species > 0) {
        LoadIcon(drawing, state->shared, view, static_cast<u32>(species), heapId);
    }
    LoadBalance(drawing, state->shared, view, heapId);
    const IndexBeamParts parts = PartsOf(beam, view);
    view->angle = 0;
    // Levels the beam before it is shown, and has to follow the loading because the parts are
    // copied from the view's current sprite pointers.
    IndexWeightPage_PlaceBeam(&parts, 0);
    if (beam->beam != nullptr) {
        Sprite3D_SetDrawFlag(beam->beam, 1);
    }
}

void TearDownWeightView(IndexWeightBeam *beam, IndexWeightView *view)
{
    IndexDrawing *drawing = beam->drawing;
    // A motion still running is stopped first: the next visit starts level.
    if (view->done == 0 && view->task != nullptr) {
        // The done flag decides here, not the pointer alone: a finished motion has already removed
        // its own task, yet view->task keeps the old value until StepMotion next runs. This must
        // come before the sprites are deleted, since the task moves them.
        SysTask_Remove(view->task);
    }
    view->task = nullptr;
    view->done = 1;
    for (SpriteHandle **sprite :
        { &view->playerIcon, &view->creatureIcon, &view->stand, &view->rightPan, &view->leftPan }) {
        if (*sprite != nullptr) {
            SpriteHandle_Delete(*sprite);
            *sprite = nullptr;
        }
    }
    // The sprites above are deleted before the characters, palettes and cells they draw from are
    // unloaded.
    if (view->iconsLoaded != 0) {
        IndexDrawing_UnloadSpriteSet(drawing, kIconId, kIconId, kIconId, kIconId);
    }
    if (view->balanceLoaded != 0) {
        IndexDrawing_UnloadSpriteSet(drawing, kBalanceCharsId, kBalancePaletteId, kBalanceCellsId, kBalanceAnimsId);
    }
    IndexSizePage_ClearTexts(drawing);
    if (beam->beam != nullptr) {
        Sprite3D_SetDrawFlag(beam->beam, 0);
        // The quad is kept for the next visit, so it is hidden and turned level rather than
        // removed.
        Sprite3D_SetRotation(beam->beam, 0);
    }
}

void StartMotion(IndexWeightView *view, SysTaskFunc function, void *record)
{
    // Cleared before the task exists, so that the value 1 left by the previous motion cannot be
    // taken for the end of this one.
    view->done = 0;
    view->task = SysTask_Create(function, record, 0);
    if (view->task == nullptr) {
        // No task to wait for: the motion is skipped.
        view->done = 1;
    }
}

// Odd values of motion start something and the even ones from 2 on wait for it: 1 and 2 wobble, 3
// and 4 tilt, 5 and 6 launch, 7 rests. Starting and waiting are separate calls, and the tasks do
// the moving in between. Nothing happens until the init has chosen a row.
void StepMotion(IndexWeightBeam *beam, IndexWeightView *view)
{
    const IndexBalanceRow *row = view->row;
    if (row == nullptr) {
        return;
    }
    const IndexBeamParts parts = PartsOf(beam, view);
    switch (view->motion) {
    case 0:
        view->done = 1;
        view->motion = row->wobble == 1 ? 1 : 3;
        return;
    case 1:
        view->wobble = {};
        view->wobble.parts = parts;
        view->wobble.direction = view->heavier != 0 ? 1 : -1;
        view->wobble.done = &view->done;
        StartMotion(view, IndexWeightPage_WobbleTask, &view->wobble);
        view->motion = 2;
        return;
    case 2:
    case 4:
    case 6:
        if (view->done == 1) {
            view->task = nullptr;
            view->motion += 1;
        }
        return;
    case 3:
        view->tilt = {};
        view->tilt.parts = parts;
        view->tilt.step = view->heavier != 0 ? -static_cast<s32>(row->step) : row->step;
        // A negative angle lowers the creature's side, so the sign follows the heavier side; the
        // table itself holds magnitudes only.
        view->tilt.target = view->heavier != 0 ? -static_cast<s32>(row->angle) : row->angle;
        view->tilt.done = &view->done;
        StartMotion(view, IndexWeightPage_TiltTask, &view->tilt);
        view->motion = 4;
        return;
    case 5: {
        if (row->launch == 0) {
            view->motion = 7;
            return;
        }
        view->launch = {};
        // The lighter side flies: the trainer's when the creature is heavier.
        view->launch.icon = view->heavier != 0 ? view->playerIcon : view->creatureIcon;
        s16 x = 0, y = 0;
        if (view->launch.icon != nullptr) {
            // Read only now, after the tilt has ended, so that the flight starts from and returns
            // to the raised pan rather than the level position.
            SpriteHandle_GetPosition(view->launch.icon, &x, &y);
        }
        view->launch.baseX = x;
        view->launch.baseY = y;
        view->launch.speed = static_cast<s16>(row->speed);
        // Solving v * n + n * n / 2 = 0 gives n = -2v, the call on which the icon is back at its
        // base: 4 for speed -2, 32 for -16.
        view->launch.riseFrames = -2 * view->launch.speed;
        view->launch.done = &view->done;
        StartMotion(view, IndexWeightPage_LaunchTask, &view->launch);
        view->motion = 6;
        return;
    }
    default:
        return;
    }
}

s32 WeightLogicInit(IndexLogicContext *context, void *data)
{
    auto *state = static_cast<IndexWeightState *>(data);
    auto *work = IndexModule_New<IndexWeightResult>(static_cast<u32>(context->heapId));
    if (work == nullptr) {
        return 1;
    }
    context->work = work;
    const s32 species = IndexShared_GetCurrentSpecies(state->shared);
    // Without a valid species the weight is 0, which makes the trainer the heavier side.
    const u32 w = species > 0 ? IndexData_GetWeight(state->shared->data, static_cast<u32>(species)) : 0;
    const u32 p = static_cast<u32>(IndexShared_GetTrainerGender(state->shared) != 0 ? INDEX_TRAINER_WEIGHT_FEMALE
                                                                                     : INDEX_TRAINER_WEIGHT_MALE);
    // Subtracting the smaller from the larger keeps the unsigned result from wrapping. Equal
    // weights count as the creature being heavier, which does not show, as the row for 0 has no
    // tilt.
    work->difference = w >= p ? w - p : p - w;
    work->heavier = w >= p ? 1 : 0;
    return 1;
}

s32 WeightLogicMain(IndexLogicContext *context, void *)
{
    return context->endRequested != 0 ? 1 : 0;
}

s32 WeightLogicExit(IndexLogicContext *context, void *)
{
    if (context->work != nullptr) {
        Heap_Free(context->work);
        context->work = nullptr;
    }
    return 1;
}

s32 WeightDisplayInit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    auto *beam = static_cast<IndexWeightBeam *>(display);
    auto *state = static_cast<IndexWeightState *>(logic);
    auto *view = static_cast<IndexWeightView *>(context->work);
    // Spreads the entry over several calls, returning 0 until it is finished: allocate, build and
    // start the fade, step the fade, then pick the row. If the view cannot be allocated it returns
    // 1 with no work, which the main and exit functions both check for.
    switch (context->subState) {
    case 0:
        view = IndexModule_New<IndexWeightView>(static_cast<u32>(context->heapId));
        if (view == nullptr) {
            return 1;
        }
        view->done = 1;
        context->work = view;
        context->subState = 1;
        return 0;
    case 1:
        BuildWeightView(beam, state, view, static_cast<u32>(context->heapId));
        StartWeightFade(beam->drawing, state, view, true);
        context->subState = 2;
        return 0;
    case 2:
        if (StepWeightFade(beam->drawing, state, view)) {
            context->subState = 3;
        }
        return 0;
    default: {
        const auto *result = static_cast<const IndexWeightResult *>(logicContext->work);
        // The row is set only after the fade, so the balance stays level until the view is fully
        // in. A missing logic result is treated as equal weights.
        view->row = IndexBalance_FindRow(result != nullptr ? result->difference : 0);
        view->heavier = result != nullptr ? static_cast<s32>(result->heavier) : 1;
        view->motion = 0;
        return 1;
    }
    }
}

s32 WeightDisplayMain(void *display, IndexDisplayContext *context, void *, IndexLogicContext *)
{
    auto *view = static_cast<IndexWeightView *>(context->work);
    if (view != nullptr) {
        StepMotion(static_cast<IndexWeightBeam *>(display), view);
    }
    return 0;
}

s32 WeightDisplayExit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *)
{
    auto *beam = static_cast<IndexWeightBeam *>(display);
    auto *state = static_cast<IndexWeightState *>(logic);
    auto *view = static_cast<IndexWeightView *>(context->work);
    if (view == nullptr) {
        return 1;
    }
    // Expects subState to be back at 0 on entry. Starting with the 3 left by the init would free
    // the view at once, skipping the fade and the teardown while a task might still use its
    // records.
    switch (context->subState) {
    case 0:
        StartWeightFade(beam->drawing, state, view, false);
        context->subState = 1;
        return 0;
    case 1:
        if (StepWeightFade(beam->drawing, state, view)) {
            context->subState = 2;
        }
        return 0;
    case 2:
        TearDownWeightView(beam, view);
        context->subState = 3;
        return 0;
    default:
        Heap_Free(view);
        context->work = nullptr;
        return 1;
    }
}

// Any missing piece leaves beam->beam null, which the other functions check, so the view then runs
// without a beam. What was loaded up to that point stays in the record for IndexWeightPage_Delete
// to release.
void MakeBeam(IndexWeightBeam *beam, u32 heapId)
{
    IndexDrawing *drawing = beam->drawing;
    if (drawing->quads == nullptr || drawing->archive == nullptr) {
        return;
    }
    if (IndexDrawing_HasMember(drawing, kBeamTexture)) {
        CharacterData *chars = nullptr;
        // The file is kept in the record because the character data points into it; the palette
        // file below is kept for the same reason.
        beam->textureFile = Graphics_GetCharDataFromOpenArchive(drawing->archive, kBeamTexture,
            IsPacked(drawing->archive, kBeamTexture) ? 1 : 0, &chars, heapId);
        if (chars != nullptr && chars->width != 0 && chars->height != 0) {
            const Sprite3DTextureRequest request { drawing->quads, chars };
            beam->texture = Sprite3D_LoadTexture(&request);
        }
    }
    if (IndexDrawing_HasMember(drawing, kBeamPalette)) {
        PaletteBlock *palette = nullptr;
        beam->paletteFile = Graphics_GetPaletteDataFromOpenArchive(drawing->archive, kBeamPalette, &palette, heapId);
        if (palette != nullptr) {
            const Sprite3DPaletteRequest request { drawing->quads, palette, 16 };
            beam->palette = Sprite3D_LoadPalette(&request);
        }
    }
    if (beam->texture == nullptr || beam->palette == nullptr) {
        return;
    }
    const Sprite3DTemplate quad { drawing->quads, beam->texture, beam->palette, 64, 88, 0, 31, 0, 0 };
    beam->beam = Sprite3D_Add(&quad);
    if (beam->beam != nullptr) {
        // Hidden from the start, because the quad is made with the module and not with the view;
        // BuildWeightView shows it.
        Sprite3D_SetDrawFlag(beam->beam, 0);
    }
}

} // namespace

void IndexWeightPage_New(IndexModule *module, IndexApp *app, u32 heapId)
{
    auto *state = IndexModule_New<IndexWeightState>(heapId);
    if (state == nullptr) {
        return;
    }
    auto *beam = IndexModule_New<IndexWeightBeam>(heapId);
    if (beam == nullptr) {
        Heap_Free(state);
        return;
    }
    state->shared = IndexApp_GetShared(app);
    state->tabController = IndexApp_GetLogicModule(app, 5);
    beam->drawing = IndexApp_GetDrawing(app);
    // Needs beam->drawing, so it follows that assignment. The module's fields are filled in last,
    // and a failed allocation above leaves them untouched.
    MakeBeam(beam, heapId);
    module->logicData = state;
    module->displayData = beam;
    module->logicInit = WeightLogicInit;
    module->logicMain = WeightLogicMain;
    module->logicExit = WeightLogicExit;
    module->displayInit = WeightDisplayInit;
    module->displayMain = WeightDisplayMain;
    module->displayExit = WeightDisplayExit;
}

void IndexWeightPage_Delete(IndexModule *module)
{
    if (module == nullptr) {
        return;
    }
    if (module->logicData != nullptr) {
        Heap_Free(module->logicData);
        module->logicData = nullptr;
    }
    auto *beam = static_cast<IndexWeightBeam *>(module->displayData);
    if (beam == nullptr) {
        return;
    }
    if (beam->beam != nullptr) {
        // The quad goes first, then the texture and palette it draws with, then the files behind
        // them, and the record holding all these pointers last.
        Sprite3D_Remove(beam->beam);
    }
    if (beam->texture != nullptr) {
        Sprite3D_FreeTexture(beam->texture);
    }
    if (beam->palette != nullptr) {
        Sprite3D_FreePalette(beam->palette);
    }
    for (void *file : { beam->textureFile, beam->paletteFile }) {
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
    Heap_Free(beam);
    module->displayData = nullptr;
}
