// The results screen: the versus picture again, the winner's push, the
// banner, the win and lose (or draw) marks and the loser's colours.
#include "game/battle/link_screens/team_intro_internal.h"

#include "game/battle/battle_setup_access.h"
#include "game/data/records/battle_recording.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/comm.h"
#include "game/link/comm_field.h"
#include "game/link/comm_info.h"
#include "game/link/comm_session.h"
#include "game/system/records/trainer_info.h"
#include "game/system/window/small_ui.h"
#include "gx/gx_window_regs.h"
#include "image_proxy/vram_location.h"

#include <cstdio>
#include <initializer_list>
#include <iterator>

namespace {

constexpr u32 kVersusArchive = 108;
// The marks' tiles, cells and animations are all filed under this one id. Their palette is the
// balls' own, so TeamIntro_AddBalls has to load it before LoadMarks creates the sprites.
constexpr s32 kMarkId = 47112;
constexpr s32 kBallPaletteId = 47111;
constexpr u32 kMarkChars = 5;
constexpr u32 kMarkCells = 6;
constexpr u32 kMarkAnims = 7;
constexpr s32 kResultSprites = 23;
constexpr u32 kLinkIds = 8;
constexpr u32 kAllPlanes = 0x1F;
constexpr s16 kMarkY = 72;

// One frame of the push. The first number is added to the scroll of layers 2 and 3 and so
// accumulates; the second is the sprites' distance from their resting place. In kBump the moves 6
// + 0 + 0 + 4 add up to 10, the last offset, which keeps balls and names level with the picture.
struct BumpRow {
    s32 move;
    s32 offset;
};
constexpr BumpRow kBump[] = { { 6, 6 }, { 0, 6 }, { 0, 6 }, { 4, 10 }, { 0, 10 }, { 0, 10 } };

// The own side and the outcome agree when the left team has won: own team left with result 1, or
// own team right with another result. A draw (3) would count as a loss here, so it has to be dealt
// with before the call.
bool LeftTeamWon(const TeamIntro *intro)
{
    const bool ownLeft = TeamIntro_IsOwnTeamLeft() != 0;
    return ownLeft == (intro->args->result == 1);
}

// A missing member only skips its load; TeamIntro_AddSprite then finds no resource and returns
// null, so a mark slot may stay null and its users test for that.
void LoadMarks(TeamIntro *intro)
{
    SpriteSystem *system = intro->spriteSystem;
    SpriteManager *manager = intro->spriteManager;
    if (manager == nullptr) {
        return;
    }
    if (TeamIntro_HasMember(kVersusArchive, kMarkChars)) {
        SpriteSystem_LoadChars(system, manager, kVersusArchive, kMarkChars, 0, VRAM_KIND_MAIN_OBJ, kMarkId);
    }
    if (TeamIntro_HasMember(kVersusArchive, kMarkCells)) {
        SpriteSystem_LoadCellBank(system, manager, kVersusArchive, kMarkCells, 0, kMarkId);
    }
    if (TeamIntro_HasMember(kVersusArchive, kMarkAnims)) {
        SpriteSystem_LoadCellAnimBank(system, manager, kVersusArchive, kMarkAnims, 0, kMarkId);
    }
    for (u32 i = 0; i < 2; i++) {
        SpriteHandle *mark = TeamIntro_AddSprite(intro, 0, 0, kMarkId, kBallPaletteId, kMarkId, 1, 0);
        intro->sprites[TEAM_INTRO_MARK_SPRITE + i] = mark;
        if (mark != nullptr) {
            SpriteHandle_SetPaletteOffset(mark, 1);
            intro->spriteCount++;
        }
    }
}

void PlaceResultMarks(TeamIntro *intro)
{
    SpriteHandle *first = intro->sprites[TEAM_INTRO_MARK_SPRITE];
    SpriteHandle *second = intro->sprites[TEAM_INTRO_MARK_SPRITE + 1];
    for (SpriteHandle *mark : { first, second }) {
        if (mark != nullptr) {
            SpriteHandle_SetDrawFlag(mark, 0);
        }
    }
    // In a draw only the first mark is used, in the middle of the 256-pixel screen; the second
    // stays hidden.
    if (intro->args->result == 3) {
        if (first != nullptr) {
            SpriteHandle_SetPosition(first, 128, kMarkY);
            SpriteHandle_SetAnimation(first, 2);
        }
        return;
    }
    // The two places mirror each other about the middle: 128 - 80 and 128 + 80.
    const s16 winnerX = LeftTeamWon(intro) ? 48 : 208;
    const s16 loserX = winnerX == 48 ? 208 : 48;
    if (first != nullptr) {
        SpriteHandle_SetPosition(first, winnerX, kMarkY);
        SpriteHandle_SetAnimation(first, 0);
    }
    if (second != nullptr) {
        SpriteHandle_SetPosition(second, loserX, kMarkY);
        SpriteHandle_SetAnimation(second, 1);
    }
}

bool AnyPlayerWithoutVersion()
{
    for (u32 id = 0; id < kLinkIds; id++) {
        const TrainerInfo *profile = CommInfo_GetPlayerProfile(id);
        if (profile != nullptr && TrainerInfo_GetGameVersion(profile) == 0) {
            return true;
        }
    }
    return false;
}

// Runs over three frames with the counter as the phase: layers and pictures, then sprites, then
// the fade-in. The VBlank handler goes in last, so it never sees a half-built screen.
u32 SetupResults(TeamIntro *intro)
{
    switch (intro->counter) {
    case 0: {
        TeamIntro_SetBgModes(intro, 0, 1);
        TeamIntro_LoadVersusBg(intro);
        TeamIntro_InitMessageBox(intro);
        TeamIntro_SetBlend();
        BattleSetupView view;
        Battle_ReadSetup(intro->args->battleSetup, &view);
        u32 stored = 0;
        if (view.saveData != nullptr) {
            BattleRecording_CheckStoredSlot(view.saveData, static_cast<u32>(intro->args->heap), &stored, 0);
        }
        intro->storedVideoState = stored;
        intro->remoteWithoutFlag = AnyPlayerWithoutVersion() ? 1 : 0;
        intro->counter = 1;
        return TEAM_INTRO_STEP_WAIT;
    }
    case 1:
        // The layout has to be filled in before names are added, since they take their start
        // positions from it, and before PlaceSides moves anything.
        TeamIntro_SetLayout(intro, 224, 240);
        if (TeamIntro_InitSprites(intro, kResultSprites)) {
            TeamIntro_AddBalls(intro);
            LoadMarks(intro);
            TeamIntro_SetBallAnimations(intro);
            PlaceResultMarks(intro);
            TeamIntro_AddNameSprites(intro);
        }
        TeamIntro_PlaceSides(intro, -256, 256);
        if (Comm_IsLinkActive()) {
            WirelessIcon_Show();
        }
        intro->counter = 2;
        return TEAM_INTRO_STEP_WAIT;
    default:
        ScreenFade_Start(0, static_cast<u32>(intro->args->heap));
        TeamIntro_InstallVBlank(intro);
        // The next step, TeamIntro_Wait, counts up from this zero, so the phase number must not
        // leak into it.
        intro->counter = 0;
        intro->shakeRangeX = 4;
        intro->shakeRangeY = 2;
        intro->slideSpeed = 12;
        TeamIntro_StartMessages(intro);
        intro->promptState = 1;
        return TEAM_INTRO_STEP_NEXT;
    }
}

// Returns NOW, so Bump starts in the same frame with the side already known. With the own team on
// the right, a win gives 1 and a loss gives 0.
u32 DecideWinnerSide(TeamIntro *intro)
{
    const bool won = intro->args->result == 1;
    intro->winnerRight = TeamIntro_IsOwnTeamLeft() != 0 ? (won ? 0 : 1) : (won ? 1 : 0);
    return TEAM_INTRO_STEP_NOW;
}

u32 Bump(TeamIntro *intro)
{
    if (intro->counter == 0) {
        TeamIntro_PlaySound(intro, 2131);
    }
    const BumpRow &row = kBump[intro->counter < std::size(kBump) ? intro->counter : std::size(kBump) - 1];
    // Adding to a layer's X offset moves its picture left, so a winner on the right pushes left;
    // the sprites get the matching negative offset.
    const u32 op = intro->winnerRight == 1 ? BG_OP_ADD_X : BG_OP_SUB_X;
    Bg_ScheduleSetOffset(intro->bgConfig, 2, op, row.move);
    Bg_ScheduleSetOffset(intro->bgConfig, 3, op, row.move);
    TeamIntro_PlaceAll(intro, intro->winnerRight == 1 ? -row.offset : row.offset, 0);
    intro->counter++;
    if (intro->counter >= std::size(kBump)) {
        intro->counter = 0;
        return TEAM_INTRO_STEP_NEXT;
    }
    return TEAM_INTRO_STEP_WAIT;
}

// Opens window 0 by one line up and one down each frame. Layer 1 is visible only inside the
// window, so the banner unrolls from its middle.
u32 RevealBanner(TeamIntro *intro)
{
    if (intro->counter == 0) {
        Display_ToggleMainLayers(DISPLAY_LAYER_BG1, 1);
        GX_SetVisibleWindows(1);
        GX_SetWindow0InsidePlanes(kAllPlanes, 1);
        GX_SetWindowOutsidePlanes(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ, 0);
    }
    if (intro->counter >= 16) {
        intro->counter = 0;
        intro->waitLength = 32;
        // With the window off, nothing clips layer 1 any more and the banner stays fully visible.
        GX_SetVisibleWindows(0);
        return TEAM_INTRO_STEP_NEXT;
    }
    // The first frame spans 71 to 72, the sixteenth 56 to 87, centred on the height of the marks.
    GX_SetWindow0Rect(0, 71 - intro->counter, 255, 72 + intro->counter);
    intro->counter++;
    return TEAM_INTRO_STEP_WAIT;
}

u32 ShowResultMarks(TeamIntro *intro)
{
    TeamIntro_PlaySound(intro, 1818);
    for (u32 i = 0; i < 2; i++) {
        if (SpriteHandle *mark = intro->sprites[TEAM_INTRO_MARK_SPRITE + i]) {
            SpriteHandle_SetDrawFlag(mark, 1);
        }
    }
    if (SpriteHandle *first = intro->sprites[TEAM_INTRO_MARK_SPRITE]) {
        SpriteHandle_SetAnimation(first, 0);
    }
    intro->waitLength = 32;
    return TEAM_INTRO_STEP_NEXT;
}

u32 ShowDrawMark(TeamIntro *intro)
{
    TeamIntro_PlaySound(intro, 1818);
    if (SpriteHandle *first = intro->sprites[TEAM_INTRO_MARK_SPRITE]) {
        SpriteHandle_SetDrawFlag(first, 1);
    }
    intro->waitLength = 64;
    return TEAM_INTRO_STEP_NEXT;
}

// Overwrites the losing side's 16 colours with those at 64 to 79: entries 0 to 15 when the right
// side won, 48 to 63 when the left did.
u32 RecolourLoser(TeamIntro *intro)
{
    PaletteData *palettes = intro->paletteData;
    if (palettes != nullptr) {
        const u32 to = intro->winnerRight == 1 ? 0 : 48;
        // Both buffers are changed, so that the fade at the end doesn't start from the old
        // colours.
        for (u32 which : { static_cast<u32>(PALETTE_UNFADED), static_cast<u32>(PALETTE_FADED) }) {
            u16 *colours = which == PALETTE_UNFADED ? PaletteData_GetUnfadedBuffer(palettes, PALETTE_KIND_MAIN_BG)
                                                    : PaletteData_GetFadedBuffer(palettes, PALETTE_KIND_MAIN_BG);
            if (colours != nullptr) {
                for (u32 i = 0; i < 16; i++) {
                    colours[to + i] = colours[64 + i];
                }
            }
        }
        // The copy only touches memory; this flag makes the next VBlank transfer send it to the
        // hardware.
        PaletteData_SetTransferAll(palettes, 1);
    }
    TeamIntro_PlaySound(intro, 1819);
    intro->waitLength = 64;
    return TEAM_INTRO_STEP_NEXT;
}

} // namespace

// Each TeamIntro_Wait takes its length from the latest step that set waitLength, so moving a step
// can change the pause after it.
const TeamIntroStep kTeamIntroResultSteps[] = { SetupResults, TeamIntro_Wait, TeamIntro_SlideIn, TeamIntro_Shake,
    TeamIntro_SetWait16, TeamIntro_Wait, DecideWinnerSide, Bump, TeamIntro_SetWait16, RevealBanner, TeamIntro_Wait,
    ShowResultMarks, TeamIntro_Wait, RecolourLoser, TeamIntro_Wait, TeamIntro_FinishSavePrompt, TeamIntro_Wait,
    TeamIntro_SyncEnd, TeamIntro_Close };
const u32 kTeamIntroResultStepCount = std::size(kTeamIntroResultSteps);

// Has no winner, so the side decision, the push and the recolouring are left out, and winnerRight
// keeps its initial 0.
const TeamIntroStep kTeamIntroDrawSteps[] = { SetupResults, TeamIntro_Wait, TeamIntro_SlideIn, TeamIntro_Shake,
    TeamIntro_SetWait16, RevealBanner, TeamIntro_Wait, ShowDrawMark, TeamIntro_Wait, TeamIntro_FinishSavePrompt,
    TeamIntro_Wait, TeamIntro_SyncEnd, TeamIntro_Close };
const u32 kTeamIntroDrawStepCount = std::size(kTeamIntroDrawSteps);
