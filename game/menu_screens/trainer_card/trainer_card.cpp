/*
 * Runs the trainer card screen as a process: it wipes in, takes input on a card that flips and a
 * badge case whose lid opens and closes, then wipes out. CardInit builds the screen in its own
 * heap, CardMain runs one state per call and returns 1 once the closing wipe is done, and CardExit
 * tears it down. StepInput starts a flip or lid movement by changing card->state, and StepFlip or
 * StepLid returns to the input state when the movement ends. The button animation and badge
 * sprites advance in every state.
 */
#include "game/menu_screens/trainer_card/trainer_card.h"

#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_field.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/play_time.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr u32 kHeapSize = 0x28000;
constexpr u32 kSoundOpen = 1685;
constexpr u32 kSoundFlip = 1686;
constexpr u32 kSoundLid = 1689;
constexpr u32 kSoundClose = 1500;
constexpr u32 kMusicPlayer = 1;
constexpr s32 kLoweredVolume = 42;
constexpr s32 kFullVolume = 127;
constexpr u32 kColonPeriod = 30;
constexpr u32 kColonOn = 15;
constexpr u32 kSoundScene = 56;

// One event per frame. Touch wins over keys, and A wins over B when both are newly pressed.
enum InputKind : u8 {
    INPUT_NONE,
    INPUT_PRESS,
    INPUT_HOLD,
    INPUT_A,
    INPUT_B,
};

struct CardInput {
    InputKind kind;
    s8 area; // 0 the button, 1-8 the badges
};

// The right and bottom edges lie outside: left 10 and right 20 accept x from 10 to 19.
bool InRect(const TouchRect &rect, u16 x, u16 y)
{
    return y >= rect.top && y < rect.bottom && x >= rect.left && x < rect.right;
}

// The areas in use: the lid button, and the badges only on the own card
// with the lid open.
s8 AreaAt(const TrainerCardScreen *card, u16 x, u16 y)
{
    // Tested first, so the button wins over a badge at the same point. It also works on cards that
    // are not the player's own.
    if (InRect(kTrainerCardLidButton, x, y)) {
        return 0;
    }
    if (card->face.own != 0 && card->lidOpen != 0) {
        // Without the case's picture loaded there is no pixel to test.
        const s32 badge = BadgeCase_HitTest(x, y, card->bgConfig != nullptr ? TrainerCardDraw_CasePixel : nullptr);
        if (badge >= 0) {
            // Area 0 belongs to the button, so badge 0 becomes area 1 and badge 7 area 8.
            // StepInput subtracts the one again.
            return static_cast<s8>(badge + 1);
        }
    }
    return -1;
}

// A touch counts as a hold only while touchBegan is set, which takes a new touch seen here and
// lasts until a call finds the screen untouched. A finger already resting on the screen when the
// opening wipe ends therefore gives INPUT_NONE.
CardInput ReadInput(TrainerCardScreen *card)
{
    const SystemInput *input = Input_GetState();
    if (input->touchNew != 0) {
        card->touchBegan = 1;
        const s8 area = AreaAt(card, input->touchX, input->touchY);
        // A new touch that misses every area falls through and, if held, becomes a hold with area
        // -1. The finger can then slide onto a badge and rub it.
        if (area >= 0) {
            return { INPUT_PRESS, area };
        }
    }
    if (input->touchHeld != 0) {
        card->heldArea = AreaAt(card, input->touchX, input->touchY);
        if (card->touchBegan != 0) {
            return { INPUT_HOLD, card->heldArea };
        }
        return { INPUT_NONE, -1 };
    }
    card->touchBegan = 0;
    card->heldArea = -1;
    const u32 keys = Input_NewKeys();
    if ((keys & INPUT_KEY_A) != 0) {
        return { INPUT_A, -1 };
    }
    if ((keys & INPUT_KEY_B) != 0) {
        return { INPUT_B, -1 };
    }
    return { INPUT_NONE, -1 };
}

void StartButton(TrainerCardScreen *card, TrainerCardButtonRun run)
{
    card->buttonRun = run;
    card->buttonCounter = 0;
}

// A run takes two calls: the first draws frame 1, the second draws the end frame, 2 for a press or
// 0 for a release, and goes idle. CardMain calls this after the state's step, so a run started
// there shows frame 1 in the same frame.
void UpdateButton(TrainerCardScreen *card)
{
    if (card->buttonRun == TRAINER_CARD_BUTTON_IDLE) {
        return;
    }
    if (card->buttonCounter == 0) {
        card->buttonFrame = 1;
        card->buttonCounter = 1;
        TrainerCardDraw_Button(card);
        return;
    }
    card->buttonFrame = card->buttonRun == TRAINER_CARD_BUTTON_PRESS ? 2 : 0;
    card->buttonRun = TRAINER_CARD_BUTTON_IDLE;
    TrainerCardDraw_Button(card);
}

void ReleaseButton(TrainerCardScreen *card)
{
    // The flag makes repeated calls harmless, so callers can ask for a release every frame. A
    // press still running is replaced by the release.
    if (card->buttonHeld != 0) {
        card->buttonHeld = 0;
        StartButton(card, TRAINER_CARD_BUTTON_RELEASE);
    }
}

void ReadPlayTime(TrainerCardScreen *card)
{
    if (card->face.live != 0) {
        // With a live face, liveTime holds the address of a PlayTime as an integer, and that
        // object must outlive the screen.
        const auto *playTime = reinterpret_cast<const PlayTime *>(static_cast<uintptr_t>(card->record->liveTime));
        card->shownHours = static_cast<u16>(PlayTime_GetHours(playTime));
        card->shownMinutes = static_cast<u8>(PlayTime_GetMinutes(playTime));
    } else {
        card->shownHours = card->record->hours;
        card->shownMinutes = card->record->minutes;
    }
}

void DrawSide(TrainerCardScreen *card)
{
    // The signature must be unpacked before the side is drawn, and only side 1 needs it.
    if (card->side == 1) {
        TrainerCard_UnpackSignature(card->record->signature, card->signature);
    }
    ReadPlayTime(card);
    TrainerCardDraw_Side(card);
    card->faceDraws++;
}

// The counter runs from 0 to 29. At 15 the time is read again and drawn with the colon, at 0 it is
// drawn without, so each phase lasts 15 calls.
void BlinkColon(TrainerCardScreen *card)
{
    if (card->face.live == 0) {
        return;
    }
    card->colonCounter = static_cast<u8>((card->colonCounter + 1) % kColonPeriod);
    // The counter has already advanced, so the rhythm goes on while the other side shows; only the
    // drawing is skipped.
    if (card->side != 0) {
        return;
    }
    if (card->colonCounter == kColonOn) {
        ReadPlayTime(card);
        card->colonShown = 1;
        TrainerCardDraw_PlayTime(card, true);
    } else if (card->colonCounter == 0) {
        card->colonShown = 0;
        TrainerCardDraw_PlayTime(card, false);
    }
}

void StepInput(TrainerCardScreen *card)
{
    const CardInput input = ReadInput(card);
    const SystemInput *touch = Input_GetState();
    switch (input.kind) {
    case INPUT_PRESS:
        if (input.area == 0) {
            card->buttonHeld = 1;
            StartButton(card, TRAINER_CARD_BUTTON_PRESS);
            card->lidSpriteShown = 1;
            BadgeCaseSprites_ShowLid(&card->sprites);
            // A closed lid starts opening and an open one closing. lidOpen itself changes only
            // when StepLid ends the movement.
            TrainerCardLid_Start(&card->lid, card->lidOpen == 0);
            Sound_PlayEffect(kSoundLid);
            // Cleared at the start of each movement, so the alternation begins with a wait
            // whatever the last movement left behind.
            card->waitVBlank = 0;
            card->state = TRAINER_CARD_STATE_LID;
        } else if (BadgeCase_IsOwned(&card->badges, static_cast<u32>(input.area - 1))) {
            BadgeChime_Play(&card->badges, static_cast<u32>(input.area - 1));
        }
        // The press becomes the previous point for the holds that follow.
        card->badges.previousX = touch->touchX;
        card->badges.previousY = touch->touchY;
        break;
    case INPUT_HOLD: {
        // Sliding off the button lets it up without the finger being lifted.
        if (card->buttonHeld != 0 && input.area != 0) {
            ReleaseButton(card);
        }
        // The button and empty space both count as no badge: areas 0 and -1 become -1, while area
        // 3 becomes badge 2.
        const BadgeRubResult rub = BadgeCase_TrackRub(
            &card->badges, input.area > 0 ? input.area - 1 : -1, touch->touchX, touch->touchY);
        if (rub.sound != 0) {
            Sound_PlayEffect(rub.sound);
        }
        if (rub.polished) {
            BadgeCaseSprites_ShowLook(&card->sprites, &card->badges, static_cast<u32>(input.area - 1));
        }
        break;
    }
    // Reached for A, B and no event, so the button comes up and the rub ends before a key is acted
    // on.
    default:
        ReleaseButton(card);
        if (card->face.own != 0) {
            BadgeCase_ClearRub(&card->badges);
        }
        // 0xFFFF stands for no previous point while nothing touches the screen.
        card->badges.previousX = touch->touchHeld != 0 ? touch->touchX : 0xFFFF;
        card->badges.previousY = touch->touchHeld != 0 ? touch->touchY : 0xFFFF;
        if (input.kind == INPUT_A) {
            TrainerCardFlip_Start(&card->flip);
            Sound_PlayEffect(kSoundFlip);
            card->waitVBlank = 0;
            card->state = TRAINER_CARD_STATE_FLIP;
        } else if (input.kind == INPUT_B) {
            Sound_PlayEffect(kSoundClose);
            ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_THEN_SUB, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
                SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_BLACK, 6, 1, TRAINER_CARD_HEAP);
            card->state = TRAINER_CARD_STATE_WIPE_OUT;
        }
        break;
    }
    // When this call has just started a flip, a lid movement or the closing wipe, the colon is
    // left alone.
    if (card->state == TRAINER_CARD_STATE_INPUT) {
        BlinkColon(card);
    }
}

// A lid or flip step writes its parameters after the next V-blank: every
// other frame here.
bool AwaitVBlank(TrainerCardScreen *card)
{
    // After a reset to 0, calls 1, 3 and 5 return true and wait; calls 2, 4 and 6 let the step
    // run.
    card->waitVBlank ^= 1;
    return card->waitVBlank != 0;
}

void StepFlip(TrainerCardScreen *card)
{
    if (AwaitVBlank(card)) {
        return;
    }
    const TrainerCardFlipStep step = TrainerCardFlip_Step(&card->flip);
    TrainerCardDraw_FlipScale(card);
    switch (step) {
    case TRAINER_CARD_FLIP_SWAP:
        // The side changes partway through the flip. The new face is drawn here while the flip
        // carries on, and input returns only at the done step.
        card->side ^= 1;
        DrawSide(card);
        break;
    case TRAINER_CARD_FLIP_DONE:
        card->state = TRAINER_CARD_STATE_INPUT;
        break;
    default:
        break;
    }
}

// ReadInput is not called while the lid moves, so keys and badges have no effect. A new touch on
// the button replays its press and shows the lid sprite, but neither restarts nor reverses the
// lid.
void StepLid(TrainerCardScreen *card)
{
    const SystemInput *touch = Input_GetState();
    // A press or release already running is left to draw both its frames.
    if (card->buttonRun == TRAINER_CARD_BUTTON_IDLE) {
        const bool onButton = InRect(kTrainerCardLidButton, touch->touchX, touch->touchY);
        if (touch->touchNew != 0 && onButton) {
            card->buttonHeld = 1;
            card->lidSpriteShown = 1;
            BadgeCaseSprites_ShowLid(&card->sprites);
            StartButton(card, TRAINER_CARD_BUTTON_PRESS);
        } else if (touch->touchHeld == 0 || !onButton) {
            ReleaseButton(card);
        }
    }
    if (AwaitVBlank(card)) {
        return;
    }
    const bool ended = TrainerCardLid_Step(&card->lid);
    TrainerCardDraw_LidScale(card);
    if (ended) {
        // lidOpen takes the direction of the finished movement, and AreaAt goes by it when
        // deciding whether badges can be touched.
        card->lidOpen = card->lid.opening;
        card->state = TRAINER_CARD_STATE_INPUT;
    }
}

// Returns 1 on failure as well as success. The null process->data is what makes CardMain end at
// once and CardExit skip the card's teardown.
s32 CardInit(Process *process, u32 *)
{
    auto *record = static_cast<TrainerCardRecord *>(Process_GetArgs(process));
    // Without a record or room the screen ends at once, showing nothing.
    process->data = nullptr;
    if (record == nullptr) {
        return 1;
    }
    VBlank_SetCallback(nullptr, nullptr);
    if (!Heap_Exists(TRAINER_CARD_HEAP)
        && Heap_Create(HEAP_ID_APPLICATION, TRAINER_CARD_HEAP, kHeapSize * HEAP_HOST_SIZE_FACTOR) == 0) {
        return 1;
    }
    auto *card = static_cast<TrainerCardScreen *>(
        Process_AllocData(process, sizeof(TrainerCardScreen), TRAINER_CARD_HEAP));
    if (card == nullptr) {
        return 1;
    }
    std::memset(card, 0, sizeof(*card));
    card->record = record;
    card->face = TrainerCard_ReadFace(record);
    card->heldArea = -1;
    // 4096 is 1.0 in fixed point; the memset would leave a scale of zero.
    card->lid.scale = 4096;
    // The record is packed for its file layout; its badge words lie at a
    // multiple of four from its start.
    static_assert(offsetof(TrainerCardRecord, badges) % alignof(u32) == 0);
    // Goes through the record's start and an offset, since a pointer taken straight from a packed
    // member may be treated as unaligned.
    BadgeCase_Init(&card->badges,
        reinterpret_cast<u32 *>(reinterpret_cast<u8 *>(record) + offsetof(TrainerCardRecord, badges)));
    Input_SetKeyRepeat(INPUT_REPEAT_RATE, INPUT_REPEAT_DELAY);
    Sound_SetSceneAndPlayBgm(kSoundScene, 0, 0);
    Sound_PlayEffect(kSoundOpen);
    ReadPlayTime(card);
    // The touch screen below is the main engine's.
    Display_SetTopEngine(0);
    TrainerCardDraw_Setup(card);
    // If bgConfig is still null after setup, the screen runs and takes input without badge sprites
    // or a V-blank callback. Otherwise the callback is set only once the sprites have been
    // created.
    if (card->bgConfig != nullptr) {
        BadgeCaseSprites_Create(&card->sprites, &card->badges, TRAINER_CARD_HEAP);
        VBlank_SetCallback(TrainerCard_VBlank, card);
    }
    // Counted by hand because the first face does not go through DrawSide.
    card->faceDraws++;
    card->colonShown = card->face.live;
    CommIcon_ShowIfConnected();
    // The music stays lowered while the card is open; CardExit sets it to 127.
    Sound_SetPlayerVolume(kMusicPlayer, kLoweredVolume);
    ScreenWipe_Start(SCREEN_WIPE_MODE_SUB_THEN_MAIN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
        SCREEN_WIPE_BLACK, 6, 1, TRAINER_CARD_HEAP);
    return 1;
}

s32 CardMain(Process *process, u32 *)
{
    auto *card = static_cast<TrainerCardScreen *>(Process_GetData(process));
    if (card == nullptr) {
        return 1;
    }
    s32 done = 0;
    switch (card->state) {
    case TRAINER_CARD_STATE_WIPE_IN:
        if (ScreenWipe_IsDone()) {
            card->state = TRAINER_CARD_STATE_INPUT;
        }
        break;
    case TRAINER_CARD_STATE_INPUT:
        StepInput(card);
        break;
    case TRAINER_CARD_STATE_WIPE_OUT:
        done = ScreenWipe_IsDone() ? 1 : 0;
        break;
    case TRAINER_CARD_STATE_FLIP:
        StepFlip(card);
        break;
    default:
        StepLid(card);
        break;
    }
    UpdateButton(card);
    BadgeCaseSprites_Update(&card->sprites);
    return done;
}

// Copes with a CardInit that stopped early: null data skips the teardown, and the heap is
// destroyed only if it exists.
s32 CardExit(Process *process, u32 *)
{
    // Must come first, or a V-blank could run transfers while the sprites and graphics are being
    // freed.
    VBlank_SetCallback(nullptr, nullptr);
    if (Process_GetData(process) != nullptr) {
        BadgeCaseSprites_Free(&static_cast<TrainerCardScreen *>(Process_GetData(process))->sprites);
        TrainerCardDraw_Teardown(static_cast<TrainerCardScreen *>(Process_GetData(process)));
        // The sprites and graphics are reached through this data, so they are released before it,
        // and the heap that holds it goes after.
        Process_FreeData(process);
        Display_ApplyScreenSwap();
    }
    VBlank_SetCallback(nullptr, nullptr);
    if (Heap_Exists(TRAINER_CARD_HEAP)) {
        Heap_Destroy(TRAINER_CARD_HEAP);
    }
    Sound_SetPlayerVolume(kMusicPlayer, kFullVolume);
    return 1;
}

} // namespace

// Video memory and sprite attributes are written during V-blank, when the display is not reading
// them. The registered card pointer is not needed.
void TrainerCard_VBlank(void *)
{
    VramTransfer_RunAll();
    SpriteSystem_TransferOam();
}

const ProcessTemplate TrainerCard_ProcessTemplate { CardInit, CardMain, CardExit, -1 };
