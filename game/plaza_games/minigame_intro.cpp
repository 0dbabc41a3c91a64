/*
 * Runs the screen shown before a minigame as a state machine that MinigameTool_StepIntro moves on
 * once per frame: it retries a refused send, advances the step, then draws. A banner slides in and
 * settles, a message prints and holds, the player panels slide in, and the players meet at a sync
 * point. The panels then leave, the player at index 0 draws a variant and sends it, and the intro
 * ends once drawReceived is set. The three kinds of game share this path and differ in banner
 * motion, panel places and draw weights.
 */
#include "game/plaza_games/minigame_screens.h"

#include "game/link/comm_info.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_command.h"
#include "game/online/online_match.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"

#include <cstring>

namespace {

constexpr s32 FX_ONE = 4096;
constexpr u32 SOUND_SCENE_MINIGAME = 19;
constexpr u32 MUSIC_INTRO = 1211;
constexpr u32 SOUND_BANNER_LANDS = 1385;

// Whole pixels, scaled by FX_ONE when a motion starts. The signs keep one direction of travel:
// kind 0 enters from -200, recoils back to -18, settles at 0 and leaves towards 200.
struct BannerKind {
    s16 slideInStart;
    s16 recoilTarget;
    s16 recoilSpeed;
    s16 slideOutTarget;
};

const BannerKind kBannerKinds[] = {
    { -200, -18, -9, 200 },
    { 200, 18, 9, -200 },
    { 160, 16, 8, -160 },
};

enum IntroStep : u8 {
    STEP_START = 0,
    STEP_WAIT_WIPE,
    STEP_BANNER_SETTLE,
    STEP_PRINT_START,
    STEP_WAIT_PRINT,
    STEP_HOLD_MESSAGE,
    STEP_BANNER_EXIT,
    STEP_PANELS_IN,
    STEP_WAIT_PANELS,
    STEP_HOLD_PANELS,
    STEP_WAIT_SYNC,
    STEP_PANELS_OUT,
    STEP_WAIT_PANELS_OUT,
    STEP_DRAW,
    STEP_WAIT_WIPE_OUT,
    STEP_WAIT_DRAW,
    STEP_DONE,
};

const BannerKind &KindOf(const MinigameIntro *intro)
{
    return kBannerKinds[intro->kind < 3 ? intro->kind : 0];
}

// 1 once the banner has settled (phase 3).
bool StepBanner(MinigameIntro *intro)
{
    const BannerKind &kind = KindOf(intro);
    intro->bannerFrames++;
    // bannerFrames counts from the start of the current motion, because MinigameMotion_Step takes
    // an absolute frame number.
    const u32 ended = MinigameMotion_Step(&intro->banner, intro->bannerFrames);
    // The shift undoes FX_ONE and rounds down: on the first recoil frame of kind 0 the position is
    // -32256, which is -7.875 pixels and is drawn at -8.
    MinigameDraw_BannerMove(intro->draw, intro->banner.position >> 12, true);
    if (ended == 0) {
        return false;
    }
    switch (intro->bannerPhase) {
    case 0:
        Sound_PlayEffect(SOUND_BANNER_LANDS);
        // The speed fits the distance so that the recoil comes to rest at its end: for kind 0, -9
        // pixels a frame gains 2.25 each frame and reaches 0 after 4 frames, at -18.
        MinigameMotion_Start(&intro->banner, 0, kind.recoilTarget * FX_ONE, kind.recoilSpeed * FX_ONE, 4);
        break;
    case 1:
        MinigameMotion_Start(&intro->banner, kind.recoilTarget * FX_ONE, 0, 0, 4);
        break;
    // Phase 3 lands here again. The banner needs 16 + 4 + 4 = 24 calls and can settle while
    // STEP_WAIT_WIPE ignores the result, so STEP_BANNER_SETTLE must still get true afterwards.
    default:
        intro->bannerPhase = 3;
        return true;
    }
    intro->bannerPhase++;
    // Without this reset the next motion, 4 frames long, would count as ended on its first step.
    intro->bannerFrames = 0;
    return false;
}

// Returns 1 once each panel has arrived. The loop goes on after a panel that is not done, so the
// staggered slides run side by side.
u32 StepPanels(MinigameIntro *intro)
{
    u32 done = 1;
    for (u32 i = 0; i < intro->table.count && i < MINIGAME_PLAYERS; i++) {
        // An unbuilt panel counts as not done.
        if (MinigamePanel_Step(&intro->panels[i]) == 0) {
            done = 0;
        }
        MinigameDraw_PlacePanel(intro->draw, i, &intro->panels[i]);
    }
    return done;
}

// Collects the countries first, since countriesDiffer goes into the text of each panel. The table
// must hold at most MINIGAME_PLAYERS entries, which is the most that MinigameTool_InitPlayerTable
// stores.
void BuildPanels(MinigameIntro *intro)
{
    u32 countries[MINIGAME_PLAYERS] = {};
    const u32 count = intro->table.count;
    for (u32 i = 0; i < count; i++) {
        countries[i] = CommInfo_GetCountry(intro->table.linkId[i]);
    }
    intro->countriesDiffer = static_cast<u8>(MinigameTool_CountriesDiffer(countries, count));
    MinigameDraw_StartOffsets(intro->draw);
    for (u32 j = 0; j < count; j++) {
        MinigamePanel_Build(&intro->panels[j], intro->kind, count, j, intro->table.ownIndex);
        const u32 linkId = intro->table.linkId[j];
        const MinigamePanelText text { MinigameTool_GetPlayerProfile(&intro->table, linkId),
            MinigameTool_IsPlayerVip(&intro->table, linkId) != 0, intro->countriesDiffer, countries[j],
            CommInfo_GetRegion(linkId) };
        MinigameDraw_BuildPanel(intro->draw, j, &intro->panels[j], count, text);
        // Each panel starts 3 frames after the one before. With four players the last one waits 9
        // calls and arrives on the 17th.
        MinigamePanel_SlideIn(&intro->panels[j], -8, 3 * j);
        MinigameDraw_PlacePanel(intro->draw, j, &intro->panels[j]);
    }
    for (u32 j = 0; j < count; j++) {
        MinigameDraw_ShowPanel(intro->draw, j, true, -1);
    }
}

void StepScreen(MinigameIntro *intro);

} // namespace

// Returns null when the allocation fails, by which time the music has already been started. The
// zeroed memory means STEP_START, no pending send and no draw received.
MinigameIntro *MinigameTool_NewIntro(const MinigamePlayerTable *table, u32 kind, u32 heapId)
{
    Sound_SetSceneAndPlayBgm(SOUND_SCENE_MINIGAME, MUSIC_INTRO, 1);
    auto *intro = static_cast<MinigameIntro *>(Heap_AllocFromHead(heapId, sizeof(MinigameIntro)));
    if (intro == nullptr) {
        return nullptr;
    }
    std::memset(intro, 0, sizeof *intro);
    MinigameTool_NoteIntro();
    intro->table = *table;
    intro->kind = static_cast<u16>(kind < 3 ? kind : 0);
    intro->heapId = static_cast<u16>(heapId);
    MinigameTool_SetIntroCommands(intro);
    // The count is tested first because MinigameTool_GetPlayerLinkId asserts on an index outside
    // the table, and an empty table has no valid index.
    const bool vip = intro->table.count != 0
        && MinigameTool_IsPlayerVip(&intro->table, MinigameTool_GetPlayerLinkId(&intro->table, intro->table.ownIndex))
            != 0;
    intro->draw = MinigameDraw_New(intro->kind, false, vip, heapId);
    if (intro->table.voiceChat != 0) {
        OnlineMatch_StartVoiceChat(heapId);
    }
    return intro;
}

MinigameIntro *MinigameTool_NewBallTossIntro(const MinigamePlayerTable *table, u32 heapId)
{
    return MinigameTool_NewIntro(table, MINIGAME_BALL_TOSS, heapId);
}

MinigameIntro *MinigameTool_NewBounceIntro(const MinigamePlayerTable *table, u32 heapId)
{
    return MinigameTool_NewIntro(table, MINIGAME_BOUNCE, heapId);
}

MinigameIntro *MinigameTool_NewBalloonPopIntro(const MinigamePlayerTable *table, u32 heapId)
{
    return MinigameTool_NewIntro(table, MINIGAME_BALLOON_POP, heapId);
}

void MinigameTool_StepIntro(MinigameIntro *intro)
{
    MinigameTool_RetrySend(&intro->send);
    StepScreen(intro);
    MinigameDraw_Frame(intro->draw);
}

void MinigameTool_FreeIntro(MinigameIntro *intro)
{
    if (intro == nullptr) {
        return;
    }
    // The command table is cleared only while it still points at this intro, so another screen's
    // table is left alone. It has to happen before the memory is freed.
    if (CommCmd_GetContext() == intro) {
        CommCmd_ClearTable();
    }
    MinigameDraw_Free(intro->draw);
    Heap_Free(intro);
}

namespace {

void StepScreen(MinigameIntro *intro)
{
    switch (intro->step) {
    case STEP_START:
        MinigameMotion_Start(&intro->banner, KindOf(intro).slideInStart * FX_ONE, 0, 0, 16);
        MinigameDraw_Wipe(intro->draw, 1, 1, 0xFFFF);
        MinigameDraw_BannerStart(intro->draw, KindOf(intro).slideInStart);
        intro->bannerFrames = 0;
        intro->bannerPhase = 0;
        intro->step = STEP_WAIT_WIPE;
        break;
    case STEP_WAIT_WIPE:
        StepBanner(intro);
        if (MinigameDraw_IsWipeDone(intro->draw) != 0) {
            intro->step = STEP_BANNER_SETTLE;
        }
        break;
    case STEP_BANNER_SETTLE:
        if (StepBanner(intro)) {
            intro->step = STEP_PRINT_START;
        }
        break;
    case STEP_PRINT_START:
        MinigameDraw_Print(intro->draw, 0, 0);
        intro->step = STEP_WAIT_PRINT;
        break;
    case STEP_WAIT_PRINT:
        if (MinigameDraw_IsPrinted(intro->draw, 0) != 0) {
            intro->timer = 64;
            intro->step = STEP_HOLD_MESSAGE;
        }
        break;
    case STEP_HOLD_MESSAGE:
        // Counts calls, so the message stays for 64 of them. The timer must start above 0, since
        // it is decremented before the test.
        if (--intro->timer == 0) {
            MinigameDraw_Clear(intro->draw, 0);
            MinigameMotion_Start(&intro->banner, 0, KindOf(intro).slideOutTarget * FX_ONE, 0, 8);
            intro->bannerFrames = 0;
            intro->step = STEP_BANNER_EXIT;
        }
        break;
    case STEP_BANNER_EXIT: {
        const u32 ended = MinigameMotion_Step(&intro->banner, ++intro->bannerFrames);
        MinigameDraw_BannerMove(intro->draw, intro->banner.position >> 12, true);
        if (ended != 0) {
            MinigameDraw_BannerEnd(intro->draw);
            intro->step = STEP_PANELS_IN;
        }
    }
        break;
    case STEP_PANELS_IN:
        BuildPanels(intro);
        // Not counted down until STEP_HOLD_PANELS, so the 92 frames begin after the last panel has
        // arrived.
        intro->timer = 92;
        intro->step = STEP_WAIT_PANELS;
        break;
    case STEP_WAIT_PANELS:
        if (StepPanels(intro) != 0) {
            intro->step = STEP_HOLD_PANELS;
        }
        break;
    case STEP_HOLD_PANELS:
        if (--intro->timer == 0) {
            CommTiming_StartSync(MINIGAME_SYNC_INTRO);
            if (intro->table.voiceChat != 0) {
                OnlineMatch_StopVoiceChat();
            }
            intro->step = STEP_WAIT_SYNC;
        }
        break;
    case STEP_WAIT_SYNC:
        if (CommTiming_IsSyncReached(MINIGAME_SYNC_INTRO) != 0) {
            intro->step = STEP_PANELS_OUT;
        }
        break;
    case STEP_PANELS_OUT:
        for (u32 i = 0; i < intro->table.count; i++) {
            MinigamePanel_SlideOut(&intro->panels[i], 3 * i);
        }
        // Shorter than the whole exit: with four players the last panel still has 1 frame of delay
        // left after 8 calls. The next two steps keep calling StepPanels for that reason.
        intro->timer = 8;
        intro->step = STEP_WAIT_PANELS_OUT;
        break;
    case STEP_WAIT_PANELS_OUT:
        StepPanels(intro);
        if (--intro->timer == 0) {
            intro->step = STEP_DRAW;
        }
        break;
    case STEP_DRAW:
        MinigameDraw_Wipe(intro->draw, 0, 1, 0);
        StepPanels(intro);
        // One player draws for the whole group, so the result is shared. Index 0 also waits for
        // drawReceived like the others, and a refused send is tried again by
        // MinigameTool_StepIntro.
        if (intro->table.ownIndex == 0) {
            const u32 value = MinigameTool_DrawFromWeights(intro->kind, RandomMT_Next() % 100);
            MinigameTool_Send(&intro->send, MINIGAME_CMD_DRAW, &value, 4);
        }
        intro->step = STEP_WAIT_WIPE_OUT;
        break;
    case STEP_WAIT_WIPE_OUT:
        StepPanels(intro);
        if (MinigameDraw_IsWipeDone(intro->draw) != 0) {
            MinigameDraw_StopOffsets(intro->draw);
            intro->step = STEP_WAIT_DRAW;
        }
        break;
    case STEP_WAIT_DRAW:
        if (intro->drawReceived != 0) {
            intro->step = STEP_DONE;
        }
        break;
    default:
        break;
    }
}

} // namespace

u32 MinigameTool_IsIntroDone(const MinigameIntro *intro)
{
    // 15 is STEP_WAIT_DRAW, so only STEP_DONE passes. Adding or removing a step means changing
    // this number too.
    return intro->step > 15 ? 1 : 0;
}

u32 MinigameTool_GetIntroStep(const MinigameIntro *intro)
{
    return intro->step;
}

// Read it after MinigameTool_IsIntroDone returns 1, as STEP_DONE is reached only with drawReceived
// set.
u32 MinigameTool_GetIntroDraw(const MinigameIntro *intro)
{
    if (intro->drawReceived == 0) {
        Debug_AssertFailed();
    }
    return intro->drawn;
}

