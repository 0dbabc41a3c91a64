/*
 * Runs the throw of a capture ball as a state machine, from the throw to the caught creature's
 * place in the party or a box. BattleTask_StartCapture makes a zeroed CaptureTask and a system
 * task; at each call BattleTask_Capture polls the ball's phase, then lets Run handle the current
 * state and stores the state it returns. BattleRules_CalcCaptureShakes decides the result before
 * the ball wobbles: four shakes lead through the entry or picture, the nickname and the storage,
 * fewer to breaking free. A trainer battle blocks the ball instead. Reaching kEndState ends the
 * running task, and Release drops whatever is still held, also when the task ends early.
 */
#include "game/battle/engine/battle_tasks.h"

#include "game/battle/battle_messages.h"
#include "game/battle/battle_screens.h"
#include "game/battle/battle_system.h"
#include "game/battle/display/battle_gauge.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/move_animation_commands.h"
#include "game/battle/engine/battle_channel_send.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/damage_calc.h"
#include "game/battle/engine/owner_checks.h"
#include "game/creature_index/entry/new_entry_display.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_picture.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/palette/palette_blink.h"
#include "game/graphics/palette/palette_data.h"
#include "game/system/records/index_progress.h"
#include "game/move_animation/ball/ball_throw.h"
#include "game/party_screens/naming/naming_screen.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/text_printer.h"

#include <cstring>

namespace {

using System = BattleSystem;
using Context = BattleContext;

// Either of bits 9 and 10 makes the capture succeed without a roll, skips the room check and ends
// the task after the record, with no entry, nickname or storage.
constexpr u32 kAlwaysCaughtTypes = 0x600;
// Shake count that means caught; 0 to 3 mean the creature breaks free. The outcome code below has
// the same value but is a separate number.
constexpr u32 kCaught = 4;
constexpr u32 kOutcomeCaught = 4;
constexpr s32 kPan = 117;
// Display state 2: the display task draws nothing.
constexpr u8 kDisplayNothing = 2;
// Also what BattleTask_GetCaptureState answers when no capture is running.
constexpr u32 kEndState = 33;
// Box indexes are below the box count, so the count itself stands for no box with space.
constexpr u32 kNoBox = BOX_STORAGE_BOX_COUNT;
constexpr u32 kMainKinds = 1u << PALETTE_KIND_MAIN_BG | 1u << PALETTE_KIND_MAIN_OBJ;

// Capture phases of the ball.
enum ThrowStep : u32 {
    STEP_THROW = 0,
    STEP_TAKE_IN = 1,
    STEP_BLOCKED = 2,
    STEP_DROP = 3,
    STEP_WOBBLE = 4,
    STEP_LOCK = 6,
    STEP_CAUGHT = 7,
};


struct CaptureTask {
    // Has to stay the first member: Release and the getters at the end cast a BattleRunningTask
    // pointer straight to CaptureTask.
    BattleRunningTask head;
    System *battleSystem;
    Context *context;
    BallThrow *ballThrow;
    // What the ball copies into sprites as it opens; lives as long as the ball.
    BattlerSpriteSource spriteSource;
    // Nonzero when the trainer's throw is already under way and its ball is to be taken over.
    s32 throwStarted;
    s32 state;
    s32 ballItem;
    u8 printer;
    // One countdown shared by the states. A state sets it for a later one, so a new state in
    // between must not overwrite it.
    s32 frames;
    // The rolled result, 0 to 4; it also picks the message when the creature breaks free.
    s32 shakes;
    // Wobbles still to show, at most 3, since a caught creature's fourth shake is not shown as a
    // wobble.
    s32 wobblesLeft;
    NewEntryDisplay *subScreen;
    // The front picture shown after catching a species already caught.
    CreatureSprite *knownPicture;
    // The battle's OBJ character manager, taken out while the new entry runs.
    CharTransferManager *borrowed;
    Process *naming;
    NamingScreenArgs *namingArgs;
    u32 target;
    u32 step;
    // The phase's answer of this frame, polled before the ball's task.
    bool stepDone;
};

// The ball's multiplier in tenths: 10 leaves the catch rate as it is, 35 makes it 3.5 times as
// high. Ball 1 does not get here, as the caller returns first.
u32 Multiplier(System *s, Context *c, u32 ball, u32 battler)
{
    const BattlerRecord &defender = c->battlers[battler];
    switch (ball) {
    case 2: return 20;
    case 3:
    case 5:
        return 15;
    case 6: {
        // The types the battle sees: a creature whose type follows its held item is judged by that.
        const u32 type1 = Battler_GetTypeValue(c, battler, 27);
        const u32 type2 = Battler_GetTypeValue(c, battler, 28);
        return type1 == 11 || type2 == 11 || type1 == 6 || type2 == 6 ? 30 : 10;
    }
    case 7: return BattleSystem_GetTerrain(s) == 7 ? 35 : 10;
    // Falls as the level rises: 39 at level 1, 11 at level 29, then 10 from level 30 on.
    case 8: return defender.level < 30 ? 40 - defender.level : 10;
    case 9: return BattleSystem_IsSpeciesCaught(s, defender.species) ? 30 : 10;
    case 10: {
        // A negative count is taken as 0. Each turn adds a tenth up to 40: turn 12 gives 22, turn
        // 30 and later give 40.
        const u32 turns = c->turnCount < 0 ? 0 : static_cast<u32>(c->turnCount);
        return turns + 10 > 40 ? 40 : turns + 10;
    }
    case 13: {
        const u32 time = BattleSystem_GetTimeOfDay(s);
        return time == 3 || time == 4 || BattleSystem_GetTerrain(s) == 5 ? 35 : 10;
    }
    case 15: return c->turnCount == 0 ? 40 : 10;
    default: return 10;
    }
}

// Integer square root, rounded down.
u32 Root(u32 n)
{
    u32 r = 0;
    // Counts up one by one, which is fine for the values used here: the largest, 16,711,680, ends
    // at 4087, and the squares stay far within 32 bits.
    while ((r + 1) * (r + 1) <= n) {
        r++;
    }
    return r;
}

u32 Target(const Context *c)
{
    // The first enemy battler, or the second (3) when bit 1 of absentMask says that battler 1 is
    // gone.
    return (c->absentMask & (1u << 1)) != 0 ? 3 : 1;
}

void Print(CaptureTask *t, u32 kind, u32 id, s32 p0 = 0, s32 p1 = 0, s32 p2 = 0)
{
    System *s = t->battleSystem;
    BattleMessage m {};
    m.kind = static_cast<u8>(kind);
    m.id = static_cast<u16>(id);
    m.args[0] = p0;
    m.args[1] = p1;
    m.args[2] = p2;
    // The printer's number is kept so that later states can wait for the text and Release can
    // remove it.
    t->printer = BattleSystem_PrintMessage(s, s->msgLoader, &m, BattleSystem_GetTextSpeed(s));
}

bool PrinterIdle(const CaptureTask *t)
{
    // No printer counts as idle, so a wait on it cannot hang.
    return t->printer == TEXT_PRINTER_NONE || TextPrinter_IsActive(t->printer) == 0;
}

bool Counted(CaptureTask *t)
{
    // Counts once per call: with frames at 12, the twelfth call returns true. Callers test it
    // after StepDone or PrinterIdle in a short-circuit condition, so the count starts only when
    // those are finished.
    return --t->frames <= 0;
}

void Step(CaptureTask *t, u32 step)
{
    t->step = step;
    // Cleared so that the answer polled for the previous phase is not taken for the new one; the
    // next poll sets it again.
    t->stepDone = false;
    if (t->ballThrow != nullptr) {
        BallThrow_SetCapturePhase(t->ballThrow, step);
    }
}

bool StepDone(const CaptureTask *t)
{
    // Without a ball there is no phase to wait for, so the states go on instead of waiting
    // forever.
    return t->ballThrow == nullptr || t->stepDone;
}

void FreeThrow(CaptureTask *t)
{
    if (t->ballThrow != nullptr) {
        BallThrow_Free(t->ballThrow);
        // Cleared so that later states and Release can call this again without freeing the ball
        // twice.
        t->ballThrow = nullptr;
    }
}

CreatureRecord *Caught(CaptureTask *t)
{
    System *s = t->battleSystem;
    return BattleSystem_GetPartyCreature(s, t->target, t->context->partySlot[t->target]);
}

s32 Reference(const CaptureTask *t)
{
    return static_cast<s32>(t->target);
}

// The trainer's own throw hands its ball over once it has left the
// trainer's hand; false while it is still held.
bool TakeOverThrow(CaptureTask *t)
{
    BattlerDisplay *display = BattleSystem_GetBattler(t->battleSystem, 0);
    // No ball to take over: the answer is still true, and StateStart then makes a ball of its own
    // because ballThrow is null.
    if (display == nullptr || display->ballThrow == nullptr) {
        return true;
    }
    if (BallThrow_GetMotion(display->ballThrow) == BALL_THROW_MOTION_FOLLOW) {
        return false;
    }
    t->ballThrow = display->ballThrow;
    // Ownership moves to the capture task. With both pointers left set, the ball would have two
    // owners.
    display->ballThrow = nullptr;
    return true;
}

s32 StateStart(CaptureTask *t)
{
    System *s = t->battleSystem;
    if (t->throwStarted != 0) {
        // Stays in state 0 until the ball has left the hand.
        if (!TakeOverThrow(t)) {
            return 0;
        }
    }
    const bool pairs = (s->battleType & BATTLE_BIT_DOUBLE) != 0;
    const u32 kind = !pairs ? 15 : t->target == 1 ? 16 : 17;
    // Filled before the ball gets its address. The ball keeps that pointer, which is why the
    // source is in the task and not on the stack.
    BattleDisplay_FillSpriteSource(s, &t->spriteSource);
    if (t->ballThrow == nullptr) {
        const BallThrowParams params { static_cast<s32>(kind), BATTLE_HEAP, static_cast<s32>(BALL_THROW_MOTION_CAPTURE),
            static_cast<s32>(20000 + t->target), t->ballItem, 1, 0, s->spriteSystem, s->paletteData,
            &t->spriteSource };
        t->ballThrow = BallThrow_Start(&params);
    } else {
        t->ballThrow->params.spriteSource = &t->spriteSource;
        // Set only when the motion differs, so a ball already in the capture motion is not set to
        // it again.
        if (BallThrow_GetMotion(t->ballThrow) != BALL_THROW_MOTION_CAPTURE) {
            BallThrow_SetMotion(t->ballThrow, BALL_THROW_MOTION_CAPTURE);
        }
    }
    Sound_PlayEffect(1802);
    BattleSystem_SetSpecialBallCount(s, BattleSystem_GetSpecialBallCount(s) + 1);
    Step(t, STEP_THROW);
    return 1;
}

s32 StateHit(CaptureTask *t)
{
    if (!StepDone(t)) {
        return 1;
    }
    // A trainer's creature cannot be taken: the ball is blocked and state 25 prints the two
    // messages, without a roll.
    if ((t->battleSystem->battleType & BATTLE_BIT_TRAINER) != 0) {
        Sound_PlayEffectWithPan(1510, kPan);
        Step(t, STEP_BLOCKED);
        return 25;
    }
    Sound_PlayEffectWithPan(1800, kPan);
    Step(t, STEP_TAKE_IN);
    t->frames = 23;
    return 2;
}

s32 StateFormula(CaptureTask *t)
{
    if (!Counted(t)) {
        return 2;
    }
    BattleChannel_SendFadeIntoBall(t->battleSystem, t->target, static_cast<u32>(t->ballItem));
    // The result is fixed here, before a wobble is seen. 4 shakes give 3 wobbles and a catch; 3
    // give the same 3 wobbles but no catch.
    t->shakes = static_cast<s32>(BattleRules_CalcCaptureShakes(t->battleSystem, t->context));
    t->wobblesLeft = t->shakes > 3 ? 3 : t->shakes;
    return 3;
}

s32 StateWobbles(CaptureTask *t)
{
    // States 5 and 6 alternate, one wobble each round. With 2 shakes the ball wobbles twice, then
    // wobblesLeft is 0 and the creature breaks free through state 28.
    if (t->wobblesLeft > 0) {
        Step(t, STEP_WOBBLE);
        t->frames = 12;
        return 6;
    }
    if (t->shakes == static_cast<s32>(kCaught)) {
        t->frames = 12;
        return 7;
    }
    return 28;
}

// The party first, else the first box with room (made current); false
// when there is no room anywhere.
bool HasRoom(CaptureTask *t)
{
    System *s = t->battleSystem;
    if (BattleSystem_GetPartyCount(s, 0) < BATTLE_PARTY_SLOTS) {
        return true;
    }
    // Missing box storage counts as no room.
    return s->boxStorage != nullptr && BoxStorage_FindBoxWithSpace(static_cast<BoxStorage *>(s->boxStorage)) < kNoBox;
}

// The battle scene and its pictures fade to black.
void DimScene(CaptureTask *t)
{
    System *s = t->battleSystem;
    // The blink stays paused until StateScreenBack restarts it.
    if (s->hpBlink != nullptr) {
        PaletteBlink_SetMode(s->hpBlink, PALETTE_BLINK_REQUEST_PAUSE);
    }
    if (s->paletteData != nullptr) {
        PaletteData_StartFade(s->paletteData, kMainKinds, 0xFFFF, 1, 0, 16, 0);
    }
    if (s->creatureSprites != nullptr) {
        CreatureSprite_StartFadeAll(s->creatureSprites, 0, 16, 0, 0);
    }
}

s32 StateRecord(CaptureTask *t)
{
    // The 30 counted here were set in state 8 with the caught message; state 9 leaves them alone.
    if (!StepDone(t) || !Counted(t)) {
        return 10;
    }
    System *s = t->battleSystem;
    BattleSystem_SetCaughtBattler(s, t->target);
    CreatureRecord *creature = Caught(t);
    // These battles end here, so the record that StateStore would make for others is made now.
    if ((s->battleType & kAlwaysCaughtTypes) != 0) {
        BattleRules_RecordCaughtCreature(s, t->context, creature);
        return 32;
    }
    if (creature == nullptr) {
        return 32;
    }
    // Has to be asked before StateStore marks the species as caught; afterwards each species would
    // look known and the new entry would never show.
    if (!BattleSystem_IsSpeciesCaught(s, Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr))) {
        Print(t, 0x82, 871, Reference(t));
        t->frames = 30;
        return 11;
    }
    DimScene(t);
    return 16;
}

// The battle's OBJ character manager and layers back, faded in from black.
void GiveBackScreen(CaptureTask *t)
{
    System *s = t->battleSystem;
    // The manager comes back before the background is restored. The pointer is cleared so that
    // Release does not attach it a second time.
    if (t->borrowed != nullptr) {
        CharTransfer_Attach(t->borrowed);
        t->borrowed = nullptr;
    }
    if (s->bgConfig != nullptr) {
        BattleSystem_RestoreBackground(s);
    }
    if (s->paletteData != nullptr) {
        PaletteData_StartFade(s->paletteData, kMainKinds, 0xFFFF, 1, 16, 0, 0);
    }
}

// The battle scene fades to black before the new entry takes the screen.
s32 StateFadeOut(CaptureTask *t)
{
    if (!PrinterIdle(t) || !Counted(t)) {
        return 11;
    }
    DimScene(t);
    return 12;
}

s32 StateNewEntry(CaptureTask *t)
{
    System *s = t->battleSystem;
    // Waits for the fade to end, so that the ball, sprites and layers are removed while the screen
    // is black.
    if (s->paletteData != nullptr && PaletteData_GetFadingKinds(s->paletteData) != 0) {
        return 12;
    }
    FreeThrow(t);
    if (s->creatureSprites != nullptr) {
        CreatureSprite_DeleteAll(s->creatureSprites);
    }
    if (s->bgConfig != nullptr) {
        BattleSystem_HideBackground(s);
    }
    for (u32 side = 0; side < 2; side++) {
        BattlePlatform_SetVisible(BattleSystem_GetPlatform(s, side), 0);
    }
    // The display installs its own manager; the battle's comes back after it.
    t->borrowed = CharTransfer_Exists() ? CharTransfer_Detach() : nullptr;
    const NewEntryDisplayArgs args { s->bgConfig, s->paletteData, s->creatureSprites, BATTLE_HEAP, Caught(t),
        s->indexProgress != nullptr && IndexProgress_IsNationalEnabled(s->indexProgress) == 1 ? 1u : 0u };
    t->subScreen = NewEntryDisplay_New(&args);
    // Without a display the entry is skipped: the screen comes back and the capture goes on to the
    // nickname question.
    if (t->subScreen == nullptr) {
        GiveBackScreen(t);
        return 17;
    }
    return 13;
}

s32 StateNewEntryWait(CaptureTask *t)
{
    if (!NewEntryDisplay_IsReady(t->subScreen)) {
        return 13;
    }
    const bool touched = Input_GetState()->touchNew != 0;
    // Button A or a new touch closes the entry; only the touch plays a sound.
    if ((Input_NewKeys() & INPUT_KEY_A) == 0 && !touched) {
        return 13;
    }
    if (touched) {
        Sound_PlayEffect(1500);
    }
    if (t->battleSystem->paletteData != nullptr) {
        PaletteData_StartFade(t->battleSystem->paletteData, kMainKinds, 0xFFFF, 1, 0, 16, 0);
    }
    NewEntryDisplay_SetPaletteCycle(t->subScreen, 0);
    return 14;
}

s32 StateSlidePicture(CaptureTask *t)
{
    // Moves the picture 4 to the right per call and ends exactly at 128: from 120 it goes to 124,
    // then 128, while from 126 it reaches 130 and is put back to 128. Without a picture there is
    // nothing to slide.
    CreatureSprite *picture = NewEntryDisplay_GetCreatureSprite(t->subScreen);
    if (picture == nullptr) {
        return 15;
    }
    CreatureSprite_AddToAttribute(picture, CREATURE_SPRITE_X, 4);
    if (CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_X) > 127) {
        CreatureSprite_SetAttribute(picture, CREATURE_SPRITE_X, 128);
        return 15;
    }
    return 14;
}

// A species already caught: the scene is rebuilt in the dark around the
// caught creature's front picture alone, then fades in.
s32 StateKnownSpecies(CaptureTask *t)
{
    System *s = t->battleSystem;
    if (s->paletteData != nullptr && PaletteData_GetFadingKinds(s->paletteData) != 0) {
        return 16;
    }
    FreeThrow(t);
    if (s->bgConfig != nullptr) {
        BattleSystem_HideBackground(s);
        BattleSystem_RestoreBackground(s);
    }
    if (s->creatureSprites != nullptr) {
        CreatureSprite_DeleteAll(s->creatureSprites);
        CreatureRecord *creature = Caught(t);
        if (creature != nullptr) {
            CreaturePictureSpec spec {};
            Creature_MakeSpriteTemplate(&spec, creature, 2);
            t->knownPicture = CreatureSprite_Add(s->creatureSprites, &spec, 128, 72, 0, 0, nullptr, nullptr);
            if (t->knownPicture != nullptr) {
                // Starts at full fade and clears to 0, in step with the palette fade below;
                // without a picture the scene still fades in.
                CreatureSprite_StartFade(t->knownPicture, 16, 0, 0, 0);
            }
        }
    }
    if (s->paletteData != nullptr) {
        PaletteData_StartFade(s->paletteData, kMainKinds, 0xFFFF, 1, 16, 0, 0);
    }
    return 17;
}

// The screen is back: the HP blink runs again and every palette is sent.
s32 StateScreenBack(CaptureTask *t)
{
    System *s = t->battleSystem;
    // Both ways meet here, the new entry and the known species. The blink restarts only once the
    // fade is over.
    if (s->paletteData != nullptr && PaletteData_GetFadingKinds(s->paletteData) != 0) {
        return 17;
    }
    if (s->hpBlink != nullptr) {
        PaletteBlink_SetMode(s->hpBlink, PALETTE_BLINK_REQUEST_RESTART);
    }
    if (s->paletteData != nullptr) {
        PaletteData_SetTransferAll(s->paletteData, 1);
    }
    return 18;
}

s32 StateNicknameAnswer(CaptureTask *t)
{
    const u32 reply = BattleContext_GetReplyFirstByte(t->context, 0);
    // 0 means no answer yet. 255 declines the nickname and stores with a message; other replies
    // open the naming screen.
    if (reply == 0) {
        return 19;
    }
    return reply == 255 ? 22 : 20;
}

s32 StateStartNaming(CaptureTask *t)
{
    System *s = t->battleSystem;
    CreatureRecord *creature = Caught(t);
    const u32 kind = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
    t->namingArgs = NamingScreen_NewArgs(BATTLE_HEAP, NAMING_KIND_NICKNAME, kind, 10, s->options);
    if (t->namingArgs == nullptr) {
        return 23;
    }
    const bool partyFull = BattleSystem_GetPartyCount(s, 0) >= BATTLE_PARTY_SLOTS;
    // With a full party the creature goes to a box, and the naming screen itself closes with the
    // message for that. State 23 therefore stores without printing. 0 means no closing message.
    t->namingArgs->closingMessageId = partyFull ? 1174 + s->storageMsgVariant : 0;
    t->namingArgs->form = Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr);
    t->namingArgs->gender = Creature_GetValue(creature, CREATURE_VALUE_GENDER, nullptr);
    t->namingArgs->boxStorage = static_cast<BoxStorage *>(s->boxStorage);
    BattleSystem_DeleteAllGauges(s);
    t->naming = Process_Create(&NamingScreenApp, t->namingArgs, BATTLE_HEAP);
    // A failed start costs the nickname but not the creature, which is still stored by state 23.
    if (t->naming == nullptr) {
        NamingScreen_FreeArgs(t->namingArgs);
        t->namingArgs = nullptr;
        return 23;
    }
    // The keyboard makes its own sprite managers and V-blank: the battle's
    // graphics go first (their managers would take its sprites), and the
    // battle draws nothing more.
    BattleSystem_SetDisplayState(s, kDisplayNothing);
    BattleSystem_FreeGraphics(s);
    return 21;
}

s32 StateNaming(CaptureTask *t)
{
    if (Process_Run(t->naming) == 0) {
        return 21;
    }
    if (t->namingArgs->result == NAMING_RESULT_NEW_NAME) {
        // The name is inside namingArgs, so it is written to the creature before the arguments are
        // freed below.
        Creature_SetValue(Caught(t), CREATURE_VALUE_NICKNAME_GIVEN, t->namingArgs->name);
        BattleSystem_IncrementRecord(t->battleSystem, 49);
    }
    // The process goes first because it works on the arguments freed after it.
    Process_Free(t->naming);
    t->naming = nullptr;
    NamingScreen_FreeArgs(t->namingArgs);
    t->namingArgs = nullptr;
    return 23;
}

s32 StateStore(CaptureTask *t, bool withMessage)
{
    System *s = t->battleSystem;
    CreatureRecord *creature = Caught(t);
    if (creature == nullptr) {
        return 32;
    }
    BattleSystem_MarkCaught(s, t->target);
    // Ball, place and owner go in before the creature is copied to the party or a box.
    BattleRules_RecordCaughtCreature(s, t->context, creature);
    BattleSystem_LogToWatch(s, creature);
    BattleChannel_SendCountRecord(s, 0, 0, 9);
    // A nonzero result means the party took the creature. Otherwise it goes to a box, and the room
    // check in state 8 has already made sure that a full party gets here with a box that has
    // space.
    if (Party *party = BattleSystem_GetParty(s, 0); party != nullptr && Party_AddCreature(party, creature) != 0) {
        return 32;
    }
    auto *boxes = static_cast<BoxStorage *>(s->boxStorage);
    // Read before the current box changes, so that the message can tell whether the creature went
    // to another box.
    const u32 oldBox = BoxStorage_GetCurrentBox(boxes);
    const u32 newBox = BoxStorage_FindBoxWithSpace(boxes);
    BoxStorage_SetCurrentBox(boxes, newBox);
    // All four moves get their full PP, before the creature goes into the box.
    for (u32 i = 0; i < 4; i++) {
        const u32 pp = Creature_GetValue(creature, CREATURE_VALUE_MAX_PP_1 + i, nullptr);
        Creature_SetValue(creature, CREATURE_VALUE_PP_1 + i, &pp);
    }
    BoxStorage_StoreInBox(boxes, static_cast<s32>(newBox), Creature_GetBoxForm(creature));
    if (!withMessage) {
        return 32;
    }
    // One message names the single box; the other names both the box that was current and the one
    // used.
    if (oldBox == newBox) {
        Print(t, 0x93, 1174 + s->storageMsgVariant, Reference(t), static_cast<s32>(oldBox));
    } else {
        Print(t, 0xAF, 1176 + s->storageMsgVariant, Reference(t), static_cast<s32>(oldBox), static_cast<s32>(newBox));
    }
    t->frames = 30;
    return 24;
}

// Returns the next state; a state that is still waiting returns its own number. The numbers are
// linked only through these return values, so renumbering one means changing each return that
// leads to it.
s32 Run(CaptureTask *t)
{
    System *s = t->battleSystem;
    Context *c = t->context;
    switch (t->state) {
    case 0: return StateStart(t);
    case 1: return StateHit(t);
    case 2: return StateFormula(t);
    case 3:
        // The fade into the ball, sent by StateFormula, has to be finished as well as the phase
        // before the ball drops.
        if (!StepDone(t) || BattleContext_ArePendingCommandsDone(c) == 0) {
            return 3;
        }
        Step(t, STEP_DROP);
        return 4;
    case 4: return StepDone(t) ? 5 : 4;
    case 5: return StateWobbles(t);
    case 6:
        if (!StepDone(t) || !Counted(t)) {
            return 6;
        }
        t->wobblesLeft--;
        return 5;
    case 7:
        if (!Counted(t)) {
            return 7;
        }
        Step(t, STEP_LOCK);
        Sound_PlayEffectWithPan(1801, kPan);
        return 8;
    case 8:
        if (!StepDone(t)) {
            return 8;
        }
        // A creature with nowhere to go is not taken: it breaks free.
        if ((s->battleType & kAlwaysCaughtTypes) == 0 && !HasRoom(t)) {
            BattleScript_Log("battle: the party and every box are full; the caught creature breaks free");
            // Turns the catch into the result for no shakes, which makes state 30 print message
            // 863.
            t->shakes = 0;
            return 28;
        }
        Print(t, 0x82, 867, Reference(t));
        t->frames = 30;
        Sound_PlayBgm(1127);
        BattleSystem_SetAlarmState(s, 2);
        return 9;
    case 9:
        if (!PrinterIdle(t)) {
            return 9;
        }
        Step(t, STEP_CAUGHT);
        return 10;
    case 10: return StateRecord(t);
    case 11: return StateFadeOut(t);
    case 12: return StateNewEntry(t);
    case 13: return StateNewEntryWait(t);
    case 14: return StateSlidePicture(t);
    case 15:
        // The display is deleted first, as GiveBackScreen then puts the battle's own character
        // manager back in the place of the display's.
        NewEntryDisplay_Delete(t->subScreen);
        t->subScreen = nullptr;
        GiveBackScreen(t);
        return 17;
    case 16: return StateKnownSpecies(t);
    case 17: return StateScreenBack(t);
    // The last argument packs party slot and battler: slot 2 and battler 1 give 2 * 256 + 1 = 513.
    case 18: BattleChannel_SendPromptOf(s, 0, 5, 868, 0, static_cast<s32>(c->partySlot[t->target] * 256 + t->target)); return 19;
    case 19: return StateNicknameAnswer(t);
    case 20: return StateStartNaming(t);
    case 21: return StateNaming(t);
    case 22: return StateStore(t, true);
    case 23: return StateStore(t, false);
    case 24: return PrinterIdle(t) && Counted(t) ? 32 : 24;
    case 25:
        if (!StepDone(t)) {
            return 25;
        }
        FreeThrow(t);
        Print(t, 0, 859);
        t->frames = 30;
        return 26;
    case 26:
        if (!PrinterIdle(t) || !Counted(t)) {
            return 26;
        }
        Print(t, 0, 860);
        t->frames = 30;
        return 27;
    case 27:
    case 31:
        // Shared by two final messages: both wait for the text, then 30 more calls, and end
        // without setting an outcome.
        return PrinterIdle(t) && Counted(t) ? kEndState : t->state;
    case 28:
        BattleChannel_SendSendOut(s, c, t->target, static_cast<u32>(t->ballItem), 1);
        // Keeps the ball for two more calls while the creature comes out; state 29 then frees it.
        t->frames = 2;
        return 29;
    case 29:
        if (!Counted(t)) {
            return 29;
        }
        FreeThrow(t);
        return 30;
    case 30:
        if (BattleContext_ArePendingCommandsDone(c) == 0) {
            return 30;
        }
        // Here shakes is 0 to 3, so messages 863 to 866 are used. A result of 4 leaves through
        // state 7, or is set to 0 in state 8 when there is no room.
        Print(t, 0, 863 + static_cast<u32>(t->shakes));
        t->frames = 30;
        return 31;
    case 32:
        FreeThrow(t);
        BattleSystem_SetOutcome(s, kOutcomeCaught);
        return kEndState;
    default: return kEndState;
    }
}

// Cleans up from whatever state the task is in, so each resource is tested or cleared by its own
// pointer. The CaptureTask record itself is not freed here.
void Release(BattleRunningTask *head)
{
    auto *t = reinterpret_cast<CaptureTask *>(head);
    // A message still printing reads the battle's message buffer and window.
    if (t->printer != TEXT_PRINTER_NONE && TextPrinter_IsActive(t->printer) != 0) {
        TextPrinter_Remove(t->printer);
    }
    FreeThrow(t);
    NewEntryDisplay_Delete(t->subScreen);
    // Ended early: the battle's own OBJ character manager is installed again.
    if (t->borrowed != nullptr) {
        CharTransfer_Attach(t->borrowed);
        t->borrowed = nullptr;
    }
    // The naming screen, still open, takes its heap, tasks and graphics
    // down before its record goes.
    if (t->naming != nullptr) {
        // Ended before it is freed, and both before its arguments, which the process uses.
        Process_End(t->naming);
        Process_Free(t->naming);
    }
    if (t->namingArgs != nullptr) {
        NamingScreen_FreeArgs(t->namingArgs);
    }
}

} // namespace

// Turns catch rate, ball, HP and status into a value a, then a into a threshold for up to four
// random draws. Rate 45 with an ordinary ball at 100 of 100 HP gives a = 45 * 100 / 300 = 15, b =
// 32 and threshold 32767; at 1 HP a is 44, b 24 and the threshold 43690.
u32 BattleRules_CalcCaptureShakes(BattleSystem *system, BattleContext *context)
{
    if ((system->battleType & kAlwaysCaughtTypes) != 0) {
        return kCaught;
    }
    const u32 ball = static_cast<u32>(context->msgItem);
    if (ball == 1) {
        return kCaught;
    }
    // The mask keeps the index within the four battlers.
    const u32 battler = static_cast<u32>(context->defender) & 3;
    const BattlerRecord &defender = context->battlers[battler];
    u32 rate = Species_GetValue(defender.species, SPECIES_VALUE_CATCH_RATE);
    if (ball == 5) {
        // Stages past 12 use entry 12, so the index stays within the range of a stage.
        const u32 stage = context->catchStage < 13 ? context->catchStage : 12;
        rate = rate * BATTLE_STAGE_NUMERATORS[stage] / BATTLE_STAGE_DENOMINATORS[stage];
    }
    const u32 multiplier = Multiplier(system, context, ball, battler);
    const u32 maxHp = defender.maxHp;
    // HP is kept between 0 and maxHp, so 3 * maxHp - 2 * hp is never below maxHp and cannot wrap
    // as an unsigned value.
    const u32 hp = defender.hp < 0 ? 0 : static_cast<u32>(defender.hp) > maxHp ? maxHp : static_cast<u32>(defender.hp);
    // A defender without HP has nothing to wear down: no chance (no division by 0).
    u32 a = maxHp == 0 ? 0 : (rate * multiplier / 10) * (3 * maxHp - 2 * hp) / (3 * maxHp);
    // 0x27 is sleep (0x7) and freeze (0x20), which double the chance.
    if ((defender.status & 0x27) != 0) {
        a *= 2;
    }
    // 0xD8 takes in poison, burn and paralysis, worth half as much again: 15 becomes 22.
    if ((defender.status & 0xD8) != 0) {
        a = a * 15 / 10;
    }
    if (a >= 255) {
        return kCaught;
    }
    // Besides meaning no chance, this keeps the division by a below from dividing by 0.
    if (a == 0) {
        return 0;
    }
    // With a between 1 and 254, b runs from 63 down to 16 and is never 0. The threshold thus goes
    // from 16643 up to 65535.
    const u32 b = Root(Root(16'711'680 / a));
    const u32 threshold = 1'048'560 / b;
    u32 n = 0;
    // Stops at the first draw that misses, so the number of hits is the number of shakes and four
    // in a row are a catch.
    while (n < 4 && BattleSystem_Random(system) < threshold) {
        n++;
    }
    return n;
}

void BattleTask_Capture(SysTask *, void *record)
{
    auto *t = static_cast<CaptureTask *>(record);
    if (t->ballThrow != nullptr) {
        // Polled before Run, so that the states see this frame's answer. The poll returns true
        // while the phase is still going, hence the negation.
        t->stepDone = !BallThrow_PollCapturePhase(t->ballThrow);
    }
    t->state = Run(t);
    // Kept last: ending the task releases what it holds, so t is not used after it.
    if (t->state == static_cast<s32>(kEndState)) {
        BattleScript_EndRunningTask(t->context);
    }
}

bool BattleTask_StartCapture(BattleSystem *system, BattleContext *context, bool throwStarted)
{
    auto *t = static_cast<CaptureTask *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(CaptureTask)));
    if (t == nullptr) {
        return false;
    }
    // Zero gives state 0 and null pointers, which the null tests in the states and in Release rely
    // on. The printer is set apart because its empty value is TEXT_PRINTER_NONE.
    std::memset(t, 0, sizeof *t);
    t->battleSystem = system;
    t->context = context;
    t->throwStarted = throwStarted ? 1 : 0;
    t->ballItem = context->msgItem;
    t->printer = TEXT_PRINTER_NONE;
    t->target = Target(context);
    t->head.release = Release;
    t->head.task = SysTask_Create(BattleTask_Capture, t, 0);
    // The context does not point to the record yet, so freeing it here leaves nothing dangling.
    if (t->head.task == nullptr) {
        Heap_Free(t);
        return false;
    }
    context->runningTask = t;
    return true;
}

u32 BattleTask_GetCaptureState(const BattleContext *context)
{
    const auto *t = static_cast<const BattleRunningTask *>(context->runningTask);
    // runningTask can hold another kind of task. Comparing its release function with this file's
    // Release shows that it is a CaptureTask before the cast; the getters below do the same.
    return t != nullptr && t->release == Release ? static_cast<u32>(reinterpret_cast<const CaptureTask *>(t)->state) : kEndState;
}

// Null except while the new entry is up, in states 13 to 15.
NewEntryDisplay *BattleTask_GetCaptureNewEntry(const BattleContext *context)
{
    const auto *t = static_cast<const BattleRunningTask *>(context->runningTask);
    return t != nullptr && t->release == Release ? reinterpret_cast<const CaptureTask *>(t)->subScreen : nullptr;
}

// Null until state 16 has added the picture. The sprite belongs to the battle's creature sprites,
// not to the task.
CreatureSprite *BattleTask_GetCaptureKnownPicture(const BattleContext *context)
{
    const auto *t = static_cast<const BattleRunningTask *>(context->runningTask);
    return t != nullptr && t->release == Release ? reinterpret_cast<const CaptureTask *>(t)->knownPicture : nullptr;
}

// Null before state 0 has taken over or made the ball, and again once FreeThrow has run.
BallThrow *BattleTask_GetCaptureBall(const BattleContext *context)
{
    const auto *t = static_cast<const BattleRunningTask *>(context->runningTask);
    return t != nullptr && t->release == Release ? reinterpret_cast<const CaptureTask *>(t)->ballThrow : nullptr;
}
