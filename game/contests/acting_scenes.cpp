// The scene each acting-round command plays on every machine before it
// replies: the cheers, entrances and exits, the judge's notice, the
// performance with its move animation, the hearts, voltage and judge
// reactions, the summaries and the hearts gathering into the panels, and
// the player's choice on the lower screen. Each scene copies its request
// so that the owner's next payload cannot change it while it runs.
#include "game/contests/acting_round.h"

#include "game/contests/contest_effect.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/creature/creature_picture.h"
#include "game/data/creature/creature_picture.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/system/files/archive.h"
#include "game/link/comm_state.h"
#include "game/move_animation/move_anim.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

constexpr u32 kScenePriority = 30000;
constexpr u32 kPerformPriority = 5;
constexpr u32 kChoosePriority = 100;
// Choice reply bytes: the move's low byte, its high byte, the judge, then 0. Reply builds them in
// this order and ContestActingScenes_AckChoice takes them apart, so both must change together.
constexpr u32 kChoiceReply = 4;
// Contestant slots run from 0 to 3, so 4 is the first value that cannot be a slot. Readers of a
// slot list stop at anything above 3, not only at this value.
constexpr u8 kListEnd = 4;
constexpr u32 kChoiceSound = 1501;
constexpr u32 kLastTurnSound = 1782;
constexpr u32 kClosingSound = 1785;
constexpr u32 kEntranceSound = 1784;
constexpr u32 kLowerSound = 1759;
constexpr u32 kRoundMarkSound = 1762;
// Status flags for the first pass of move 467. Perform turns them into their complement for the
// second pass, and StartMoveAnim compares with that complement to tell the passes apart.
constexpr u32 kAnimStatusFlip = 0x200400C0;

// Working state of one running scene. It is zeroed when allocated, so step, wait, the done flags
// and the pointers all start at 0. Display effects are given addresses inside it, so a scene must
// wait for each effect it started before it replies, because the reply also ends the task that
// holds this memory.
struct Scene {
    ContestActingRoundData *data;
    ContestChannel *channel;
    ContestChannelHeader header;
    ContestActingPayload p;
    u32 command;
    u16 step;
    // Shared by Waited, Print, PrintResult and Hearts, as a frame count or as a "message started"
    // flag. Only one of them may be in progress at a time, and each leaves it at 0 when it
    // finishes. A leftover value would make Print skip its message and shorten the next pause.
    s32 wait;
    s32 hearts;
    // Progress of Hearts: 0 takes the starting score, 1 adds hearts, 2 pauses between additions.
    // It returns to 0 at the end, so that the next slot can be counted.
    u8 heartStep;
    u8 done;
    // Kept apart from `done` because a cheer may still be running while a judge hop starts and
    // ends, as in JudgeReaction.
    u8 cheerDone;
    // One counter for each group of hearts or points on its way to a panel. A scene holds while
    // the counter is nonzero. JudgeReaction uses only the first one.
    u8 counters[CONTEST_SLOTS];
    ContestRowFlash *flashes[CONTEST_SLOTS];
    SysTask *twinkle;
    s32 shown; // the judge's displayed voltage
    u32 count;
    u32 listed;
    s32 x; // 1/256 pixel
    s32 y;
    s32 offset;
    u8 lastTurnSound;
    u16 move;
    u8 judge;
    ContestMoveAnimVariant variant;
    u8 startMarks[CONTEST_SLOTS];
};

ContestActingRoundData *DataOf(void *context)
{
    return static_cast<ContestActingRoundData *>(context);
}

void Sound(Scene &s, u32 sound)
{
    ContestActingEffects_PlaySound(s.data, sound);
}

// The row of the contestant this request is about. The mask keeps a performer number from the
// payload inside the four rows.
const ContestJudgingRow &PerformerRow(const Scene &s)
{
    return s.p.block.rows[s.p.performer & 3];
}

// True once `frames` frames have passed here.
bool Waited(Scene &s, s32 frames)
{
    // With `frames` at 2 the calls return false, false, true: the count goes 0 to 1, 1 to 2, and
    // the third call resets it. Callers that set wait to 1 beforehand get one frame less.
    if (s.wait < frames) {
        s.wait++;
        return false;
    }
    s.wait = 0;
    return true;
}

// Prints the row; false when there is nothing to wait for.
bool PrintRow(Scene &s, u32 row, bool second, const u8 *extra = nullptr)
{
    ContestActingRoundData *data = s.data;
    // Row 0 means that the request has no message here. Rows past the table are dropped in the
    // same way, and Print then reports the step as finished at once.
    if (row == 0 || row >= CONTEST_ACTING_MESSAGE_ROWS) {
        return false;
    }
    // The record of shown messages is kept even when nothing is drawn, so it does not depend on
    // the display.
    data->shown.lastRoundMessage = static_cast<u8>(row);
    data->shown.roundMessages++;
    if (data->drawn != 0) {
        // The templates read the performer from the running payload.
        const u8 performer = data->payload.performer;
        // The scene's own performer is lent to the running payload only for this call. The old
        // value goes back right after, because that payload may already hold a later request.
        data->payload.performer = s.p.performer;
        ContestActingDisplay_PrintRoundMessage(data, row, second ? &s.p.params2 : &s.p.params, extra);
        data->payload.performer = performer;
    }
    return true;
}

// Starts the message that belongs to a judging row's effect. It returns false both for a row
// without an effect and for an effect whose lookup yields no message, so PrintResult can move on
// without waiting.
bool PrintEffect(Scene &s, const ContestJudgingRow &row)
{
    ContestActingRoundData *data = s.data;
    if (row.messageEffect == 0) {
        return false;
    }
    u16 entry = 0;
    u16 kind = 0;
    ContestEffect_GetResultMessage(row.messageEffect, row.messageNumber, &entry, &kind);
    if (entry == CONTEST_EFFECT_NO_MESSAGE) {
        return false;
    }
    data->shown.effectMessages++;
    data->shown.lastEffectEntry = entry;
    data->shown.lastEffectKind = static_cast<u8>(kind);
    if (data->drawn != 0) {
        ContestActingDisplay_PrintEffectMessage(data, row.messageEffect, row.messageNumber, &row.params);
    }
    return true;
}

bool Printing(const Scene &s)
{
    return ContestActingDisplay_IsPrinting(s.data);
}

// A print step and its wait: true once the message is out.
bool Print(Scene &s, u32 row, bool second, const u8 *extra = nullptr)
{
    // The scene calls this again each frame until it returns true. The first call starts the
    // message and sets wait to 1; later calls only ask whether it is still printing. `row`,
    // `second` and `extra` therefore matter only in the call that starts the message, and wait
    // must be 0 by then.
    if (s.wait == 0) {
        if (!PrintRow(s, row, second, extra)) {
            return true;
        }
        s.wait = 1;
        return false;
    }
    if (Printing(s)) {
        return false;
    }
    s.wait = 0;
    return true;
}

bool PrintResult(Scene &s, const ContestJudgingRow &row)
{
    if (s.wait == 0) {
        if (!PrintEffect(s, row)) {
            return true;
        }
        s.wait = 1;
        return false;
    }
    if (Printing(s)) {
        return false;
    }
    s.wait = 0;
    return true;
}

// Hearts of a slot at a row, 10 at a time with 3 frames between; true in
// the frame the score is reached.
bool Hearts(Scene &s, u32 slot, u32 position)
{
    const ContestJudgingRow &row = s.p.block.rows[slot & 3];
    if (s.heartStep == 0) {
        s.hearts = row.stepStartScore;
        s.heartStep = 1;
    }
    if (s.heartStep == 2) {
        if (!Waited(s, 2)) {
            return false;
        }
        s.heartStep = 1;
    }
    if (s.hearts < row.score) {
        s.hearts += 10;
        ContestActingDisplay_SetHearts(s.data, slot, position, s.hearts);
        s.heartStep = 2;
        return false;
    }
    s.heartStep = 0;
    return true;
}

CreatureSprite *PictureOf(const Scene &s, u32 slot)
{
    return s.data->display.pictures[slot & 3];
}

s32 PictureOffset(const Scene &s, u32 slot)
{
    const CreatureRecord *creature = s.data->manager->creatures[slot & 3];
    // Without the height files the picture stands on its line.
    if (creature == nullptr || s.data->display.pictureManager == nullptr
        || !Archive_Exists(CREATURE_HEIGHT_ARCHIVE_ORDINARY) || !Archive_Exists(CREATURE_HEIGHT_ARCHIVE_FORMS)) {
        return 0;
    }
    return static_cast<s32>(BoxCreature_GetPictureYOffset(Creature_GetBoxForm(creature), 0));
}

void PlacePicture(CreatureSprite *picture, s32 x, s32 y)
{
    if (picture != nullptr) {
        CreatureSprite_SetAttribute(picture, CREATURE_SPRITE_X, x);
        CreatureSprite_SetAttribute(picture, CREATURE_SPRITE_Y, y);
    }
}

// Takes 1 to hide and 0 to show. Both attributes change together, since either one alone could
// keep the picture out of sight.
void ShowPicture(CreatureSprite *picture, u32 hidden)
{
    if (picture != nullptr) {
        CreatureSprite_SetAttribute(picture, CREATURE_SPRITE_SUPPRESSED, static_cast<s32>(hidden));
        CreatureSprite_SetAttribute(picture, CREATURE_SPRITE_HIDDEN, static_cast<s32>(hidden));
    }
}

u32 CreatureValue(const ContestActingRoundData *data, u32 slot, u32 value)
{
    const CreatureRecord *creature = data->manager->creatures[slot & 3];
    return creature != nullptr ? Creature_GetValue(creature, value, nullptr) : 0;
}

// Sets up the move animation with the performer as battler 0 and the next slot around as battler
// 1; slot 3 is followed by slot 0. Perform calls it once for each pass, and s.variant must be
// filled before the first.
void StartMoveAnim(Scene &s)
{
    ContestActingRoundData *data = s.data;
    ContestActingDisplay &d = data->display;
    const u32 k = s.p.performer & 3;
    const u32 t = (k + 1) & 3;
    MoveAnimParams info {};
    info.moveId = s.variant.animMove;
    info.hpChange = 1;
    info.movePower = 10;
    info.variant = s.variant.variant;
    info.attackerDetail = s.variant.value;
    info.attacker = 0;
    info.defender = 1;
    info.background = 9;
    MoveAnimEnvironment scene {};
    scene.spriteSystem = d.spriteSystem;
    scene.bgConfig = d.bg;
    scene.paletteData = d.palette;
    scene.battlerTypes[0] = 0;
    scene.battlerTypes[1] = 1;
    scene.battlerTypes[2] = MOVE_ANIM_TYPE_ABSENT;
    scene.battlerTypes[3] = MOVE_ANIM_TYPE_ABSENT;
    scene.pictures[0] = &d.pictureBuffers[k];
    scene.pictures[1] = &d.spareBuffer;
    scene.creatureSprites[0] = d.pictures[k];
    // The second battler's picture is that of slot 0, or of slot 1 when slot 0 performs, while its
    // species, gender and form come from slot t. For performer 2 that is picture 0 with the data
    // of slot 3. The picture is suppressed below, so the mismatch does not show.
    scene.creatureSprites[1] = d.pictures[k == 0 ? 1 : 0];
    for (u32 b = 0; b < MOVE_ANIM_BATTLERS; b++) {
        // Entry 1 describes the next slot; the other entries repeat the performer, although
        // battlers 2 and 3 are marked absent above.
        const u32 from = b == 1 ? t : k;
        const CreatureRecord *creature = data->manager->creatures[from];
        const u16 species = static_cast<u16>(CreatureValue(data, from, CREATURE_VALUE_SPECIES));
        info.species[b] = static_cast<u16>(CreatureValue(data, b == 1 ? t : k, CREATURE_VALUE_SPECIES));
        scene.species[b] = species;
        scene.gender[b] = static_cast<u8>(CreatureValue(data, from, CREATURE_VALUE_GENDER));
        scene.shiny[b] = creature != nullptr ? static_cast<u8>(Creature_IsShiny(creature)) : 0;
        scene.form[b] = static_cast<u8>(CreatureValue(data, from, CREATURE_VALUE_FORM));
        scene.personality[b] = CreatureValue(data, from, CREATURE_VALUE_PERSONALITY);
    }
    scene.statusWord[0] = s.variant.statusFlags;
    scene.archive = MOVE_ANIM_MOVE_ARCHIVE;
    const u32 restore[6] = { 45, 1, 30, 2, 0, 3 };
    std::memcpy(scene.restoreBackground, restore, sizeof restore);
    scene.recordedCry = data->manager->recordings[k];
    data->effects.moveAnims++;
    data->effects.lastAnimMove = s.variant.animMove;
    data->effects.lastAnimVariant = s.variant.variant;
    if (d.moveAnim != nullptr) {
        MoveAnim_Start(d.moveAnim, &info, s.variant.animMove, &scene);
    }
    CreatureSprite *own = PictureOf(s, k);
    if (own != nullptr) {
        // In the second pass of move 467 the flags are the complement, and the picture keeps the
        // hidden state the first pass left it in. In other passes it is made visible before the
        // animation goes on.
        if (s.variant.statusFlags != ~kAnimStatusFlip) {
            CreatureSprite_SetAttribute(own, CREATURE_SPRITE_HIDDEN, 0);
        }
        CreatureSprite_SetAttribute(own, CREATURE_SPRITE_SUPPRESSED, 0);
        // This is the place where Entrance leaves the picture and where Exit picks it up. The
        // three must agree, or the picture jumps between scenes.
        PlacePicture(own, 216, 112 + PictureOffset(s, k));
    }
    if (CreatureSprite *other = scene.creatureSprites[1]) {
        CreatureSprite_SetAttribute(other, CREATURE_SPRITE_SUPPRESSED, 1);
        PlacePicture(other, 80, 42);
    }
}

// The scenes: true when the scene replies this frame.

bool Opening(Scene &s)
{
    switch (s.step) {
    case 0:
        ContestActingDisplay_StartCheer(s.data, 0, 0, 70, 0, &s.cheerDone);
        s.step = 1;
        return false;
    case 1:
        if (Waited(s, 30)) {
            s.step = 2;
        }
        return false;
    default:
        return s.cheerDone != 0;
    }
}

bool Closing(Scene &s)
{
    switch (s.step) {
    case 0:
        Sound(s, kClosingSound);
        // The step moves on before the message is printed. Print needs several frames, and the
        // sound would otherwise start again in each of them.
        s.step = 1;
        [[fallthrough]];
    case 1:
        if (Print(s, s.p.messageRow, false)) {
            s.step = 2;
        }
        return false;
    case 2:
        if (Waited(s, 30)) {
            ContestActingDisplay_StartCheer(s.data, 0, 0, 70, 0, &s.cheerDone);
            s.step = 3;
        }
        return false;
    default:
        return s.cheerDone != 0;
    }
}

// Slides the performer's picture in from the lower right while the board fades. `s.done` belongs
// to the fade that ContestActingScenes_Receive started for this command, so the last step waits
// for something that is not begun here.
bool Entrance(Scene &s)
{
    const u32 k = s.p.performer & 3;
    CreatureSprite *picture = PictureOf(s, k);
    switch (s.step) {
    case 0:
        if (Waited(s, 10)) {
            s.step = 1;
        }
        return false;
    case 1:
        // The height offset stays out of s.y and is added only when the picture is placed. The end
        // test below can then use the same fixed coordinates for every creature.
        s.offset = PictureOffset(s, k);
        ShowPicture(picture, 0);
        s.x = 256 * 256;
        s.y = 172 * 256;
        PlacePicture(picture, 256, 172 + s.offset);
        s.step = 2;
        return false;
    case 2:
        // Only the machine whose own contestant is entering plays the sound.
        if (k == s.data->manager->ownId) {
            Sound(s, kEntranceSound);
        }
        s.step = 3;
        [[fallthrough]];
    case 3:
        // The steps are about 5.7 pixels left and 8.6 up a frame. After seven frames x is 55302 /
        // 256 = 216 and y is 28674 / 256 = 112, so both limits are met together. The position is
        // then set to the exact values to drop the remaining fraction.
        s.x -= 1462;
        s.y -= 2194;
        if (s.x / 256 <= 216 || s.y / 256 <= 112) {
            s.x = 216 * 256;
            s.y = 112 * 256;
            s.step = 4;
        }
        PlacePicture(picture, s.x / 256, s.y / 256 + s.offset);
        return false;
    default:
        return s.done != 0;
    }
}

bool Exit(Scene &s)
{
    const u32 k = s.p.performer & 3;
    CreatureSprite *picture = PictureOf(s, k);
    switch (s.step) {
    case 0:
        s.offset = PictureOffset(s, k);
        s.x = 216 * 256;
        s.y = 112 * 256;
        s.step = 1;
        [[fallthrough]];
    case 1:
        s.x += 1462;
        s.y += 2194;
        PlacePicture(picture, s.x / 256, s.y / 256 + s.offset);
        // Going out takes eight steps, one more than coming in: after seven, x is 65530 / 256 =
        // 255 and y is 44030 / 256 = 171, both just inside the limits. The picture is hidden in
        // the frame it passes them.
        if (s.x / 256 > 255 || s.y / 256 > 171) {
            ShowPicture(picture, 1);
            s.step = 2;
        }
        return false;
    case 2:
        // Perform sets this mark after moves whose animation changes the picture. The rebuild
        // waits until the picture is hidden, so that the change back is not seen.
        if (s.data->pictureChanged[k] == 1) {
            ContestActingDisplay_RebuildPicture(s.data, k);
            s.data->pictureChanged[k] = 0;
        }
        s.step = 3;
        return false;
    default:
        return true;
    }
}

bool JudgeChosen(Scene &s)
{
    const u32 j = s.p.judge % CONTEST_JUDGES;
    const u32 kind = s.p.sharedEarlier != 0 ? 1 : 0;
    switch (s.step) {
    case 0: {
        const s32 v = ContestActingRound_GetCheerVolume(s.data->turnState.totals[s.p.performer & 3]);
        // A total of 0 to 49 gives volume 0. The cheer steps are then skipped, since no cheer
        // would be there to set cheerDone.
        if (v < 1) {
            s.step = 3;
            return false;
        }
        ContestActingDisplay_StartCheer(s.data, 0, 0, v, 0, &s.cheerDone);
        s.step = 1;
        return false;
    }
    case 1:
        if (s.cheerDone != 0) {
            s.step = 2;
        }
        return false;
    case 2:
        s.step = 3;
        return false;
    case 3:
        if (Print(s, s.p.messageRow, false)) {
            s.step = 4;
        }
        return false;
    case 4:
        s.step = 5;
        return false;
    case 5:
        ContestActingDisplay_ShowReaction(s.data, j, kind);
        ContestActingDisplay_StartJudgeHop(s.data, j, kind, &s.done);
        s.step = 6;
        return false;
    case 6:
        if (s.done != 0) {
            s.step = 7;
        }
        return false;
    case 7:
        // The reaction mark stays up for five more frames after the hop has ended, then goes
        // before the scene replies.
        if (Waited(s, 5)) {
            ContestActingDisplay_HideReaction(s.data);
            s.step = 8;
        }
        return false;
    default:
        return true;
    }
}

bool Perform(Scene &s)
{
    ContestActingRoundData *data = s.data;
    const u32 k = s.p.performer & 3;
    switch (s.step) {
    case 0:
        if (Print(s, s.p.messageRow, false)) {
            s.step = 1;
        }
        return false;
    case 1:
        // Steps that do nothing but advance hold the scene for one frame between two messages.
        s.step = 2;
        return false;
    case 2:
        if (PrintResult(s, PerformerRow(s))) {
            s.step = 3;
        }
        return false;
    case 3:
        s.step = 4;
        return false;
    case 4:
        if (Print(s, s.p.secondRow, true)) {
            s.step = 5;
        }
        return false;
    case 5:
        s.step = 6;
        return false;
    case 6:
        // Looked up once, outside step 7. A repeated pass comes back to step 7 with its repeat
        // count already lowered; looking the variant up again would reset the count and the
        // animation would never end.
        ContestActingDisplay_GetMoveAnimVariant(data->manager, k, PerformerRow(s).move, &s.variant);
        s.step = 7;
        [[fallthrough]];
    case 7:
        StartMoveAnim(s);
        s.step = 8;
        return false;
    case 8:
        if (data->display.moveAnim != nullptr) {
            MoveAnim_RunFrame(data->display.moveAnim);
            if (MoveAnim_IsRunning(data->display.moveAnim)) {
                return false;
            }
            // The finished script is freed before a repeat starts the next one. Without an
            // animation player this block is skipped and the repeats just count down.
            MoveAnim_FreeScript(data->display.moveAnim);
        }
        // A move with repeats at 1 runs twice, first with variant 0 and then with variant 1. Only
        // flags that equal the flip value are turned over; others pass through unchanged.
        if (s.variant.repeats > 0) {
            s.variant.repeats--;
            s.variant.variant++;
            if (s.variant.statusFlags == kAnimStatusFlip) {
                s.variant.statusFlags = ~kAnimStatusFlip;
            }
            s.step = 7;
            return false;
        }
        // These two animations leave a changed picture behind. The mark makes the performer's Exit
        // rebuild it.
        if (s.variant.animMove == 144 || s.variant.animMove == 164) {
            data->pictureChanged[k] = 1;
        }
        ContestActingDisplay_StartBoardFade(data, 1, &s.done);
        s.step = 9;
        return false;
    default:
        return s.done != 0;
    }
}

// The player's choice of a move and then a judge, on the lower screen. Going back from the judges
// returns to step 1 and asks for the move again. Nothing is stored in the round data until a judge
// has been accepted.
bool Choose(Scene &s)
{
    ContestActingRoundData *data = s.data;
    ContestPanel *panel = data->panel;
    const u32 own = data->manager->ownId & 3;
    const u32 turn = data->turnState.turn;
    switch (s.step) {
    case 0:
        ContestPanel_ShowScreen(panel, PANEL_SCREEN_WAITING, 0, 0);
        s.step = 1;
        [[fallthrough]];
    case 1:
        ContestPanel_ShowScreen(panel, PANEL_SCREEN_MOVES, 0, 0);
        s.p.params.number = static_cast<u8>(turn + 1);
        // Turns count from 0, so 3 is the fourth and last one. The flag lets the sound play once
        // even when the player comes back to this step from the judge screen.
        if (turn == 3 && s.lastTurnSound == 0) {
            Sound(s, kLastTurnSound);
            s.lastTurnSound = 1;
        }
        // Print takes a nonzero wait for a message already started, so it is cleared on each way
        // into step 2.
        s.wait = 0;
        s.step = 2;
        [[fallthrough]];
    case 2:
        if (!Print(s, turn == 3 ? 3 : 2, false)) {
            return false;
        }
        s.step = 3;
        return false;
    case 3: {
        bool anyMove = false;
        for (u16 m : panel->moves) {
            anyMove = anyMove || m != 0;
        }
        // A creature without a move has nothing to choose: move 0.
        const s32 v = anyMove ? ContestPanel_Poll(panel) : 0;
        // A negative result means that the player has not chosen yet. Otherwise it is the number
        // of the move slot, and the move itself is read from the creature.
        if (v < 0) {
            return false;
        }
        s.move = anyMove ? static_cast<u16>(CreatureValue(data, own, CREATURE_VALUE_MOVE_1 + (v & 3))) : 0;
        Sound(s, kChoiceSound);
        s.step = 4;
        return false;
    }
    case 4:
        if (ContestPanel_IsIdle(panel)) {
            ContestPanel_ShowScreen(panel, PANEL_SCREEN_JUDGES, 0, 0);
            s.p.params.number = static_cast<u8>(turn + 1);
            s.step = 5;
        }
        return false;
    case 5:
        if (Print(s, 1, false)) {
            s.step = 6;
        }
        return false;
    case 6: {
        const s32 v = ContestPanel_Poll(panel);
        if (v < 0) {
            return false;
        }
        // This may also be the back button. It is sorted out in the next step, once the panel has
        // finished moving, so that no new screen is put up in the middle of its animation.
        s.judge = static_cast<u8>(v);
        Sound(s, kChoiceSound);
        s.step = 7;
        return false;
    }
    case 7:
        if (!ContestPanel_IsIdle(panel)) {
            return false;
        }
        if (s.judge == PANEL_BACK) {
            s.step = 1;
            return false;
        }
        if (data->manager->linked != 0) {
            // Started without waiting for the end of the text, so the reply leaves in this frame
            // and the line stays up while the other players choose.
            PrintRow(s, 46, false);
        }
        data->chosenMove = s.move;
        data->chosenJudge = s.judge;
        return true;
    default:
        return true;
    }
}

bool HeartsOnly(Scene &s)
{
    return Hearts(s, s.p.performer, s.p.position);
}

// Shows the effect of the performer's own move: its message, the hearts, any judges' voltage going
// down, then the marks that changed. The voltage steps are left out when the row does not carry
// the lowered mark.
bool OwnEffect(Scene &s)
{
    const ContestJudgingRow &row = PerformerRow(s);
    const ContestJudgingBlock &b = s.p.block;
    switch (s.step) {
    case 0:
        if (PrintResult(s, row)) {
            s.step = 1;
        }
        return false;
    case 1:
        if (Hearts(s, s.p.performer, s.p.position)) {
            s.step = 2;
            s.count = 0;
        }
        return false;
    case 2: {
        if ((row.marks & JUDGING_MARK_LOWERED) == 0) {
            s.step = 3;
            return false;
        }
        if (s.wait > 0) {
            // wait was set to 1 after the last drop, so two calls return false and the third goes
            // on: the drops come three frames apart.
            if (Waited(s, 3)) {
                s.wait = 0;
            } else {
                return false;
            }
        }
        s.count++;
        bool changed = false;
        for (u32 j = 0; j < CONTEST_JUDGES; j++) {
            // All judges go down together, 10 points at a time, and each stops at its own final
            // value. From 30 to 10 the first two rounds draw 20 and 10; the third would be 0,
            // below 10, and is not drawn. A round in which no judge changes ends the step. A judge
            // whose voltage did not fall is not touched.
            const s32 lowered = b.voltageBefore[j] - 10 * static_cast<s32>(s.count);
            if (lowered >= b.voltage[j] && lowered >= 0) {
                ContestActingDisplay_SetVoltagePoints(s.data, j, lowered);
                Sound(s, kLowerSound);
                changed = true;
            }
        }
        if (!changed) {
            s.step = 3;
        } else {
            s.wait = 1;
        }
        return false;
    }
    case 3:
        for (u32 p = 0; p < CONTEST_SLOTS; p++) {
            const u32 c = s.data->turnState.order[p] & 3;
            const u8 marks = b.rows[c].marks;
            // Packs two 2-bit fields of the marks into four bits to compare with the state at the
            // start. Marks of 0x90 hold 1 in bits 4-5 and 2 in bits 6-7, which gives 1 | 2 << 2 =
            // 9. If the low half of startMarks differs from 9, mark 2 is drawn at this position.
            const u8 now = static_cast<u8>((marks >> 4 & 3) | (marks >> 6 & 3) << 2);
            if (now != (b.rows[c].startMarks & 0x0F)) {
                ContestActingDisplay_ShowRoundMark(s.data, p, marks >> 6 & 3);
                Sound(s, kRoundMarkSound);
            }
        }
        return true;
    default:
        return true;
    }
}

bool EffectHearts(Scene &s)
{
    if (s.step == 0) {
        if (PrintResult(s, PerformerRow(s))) {
            s.step = 1;
        }
        return false;
    }
    return Hearts(s, s.p.performer, s.p.position);
}

// Shows how the chosen judge's voltage changes. A rise brings a hop and a cheer; no rise skips
// both. If the voltage reaches 50, its points go to the performer's panel, the hearts follow, and
// the judge's display returns to 0.
bool JudgeReaction(Scene &s)
{
    ContestActingRoundData *data = s.data;
    const ContestJudgingRow &row = PerformerRow(s);
    const u32 j = row.judge % CONTEST_JUDGES;
    const s32 before = s.p.block.voltageBefore[j];
    // The display counts towards the capped voltage. Step 5 ends only when `shown` equals this
    // value, so both must use the same cap.
    const s32 now = s.p.block.voltage[j] > CONTEST_ACTING_MAX_VOLTAGE ? CONTEST_ACTING_MAX_VOLTAGE
                                                                      : s.p.block.voltage[j];
    switch (s.step) {
    case 0:
        s.shown = before;
        if (before < now) {
            const u32 kind = now >= 50 ? 3 : 2;
            ContestActingDisplay_ShowReaction(data, j, kind);
            ContestActingDisplay_StartJudgeHop(data, j, kind, &s.done);
            s.step = 1;
        } else {
            s.step = 2;
        }
        return false;
    case 1:
        if (s.done != 0) {
            s.step = 2;
        }
        return false;
    case 2:
        if (Print(s, s.p.messageRow, false)) {
            s.step = 3;
        }
        return false;
    case 3:
        if (before < now) {
            ContestActingDisplay_StartCheer(data, now, 0, 70, 1, &s.cheerDone);
        } else {
            // No cheer was started on this path, and the last step would otherwise wait for it
            // forever.
            s.cheerDone = 1;
        }
        s.step = 4;
        return false;
    case 4:
        if (Waited(s, 8)) {
            s.step = 5;
        }
        return false;
    case 5:
        if (s.wait > 0) {
            // The pause does not start counting until the points just set are on screen, because
            // Waited is not called before that. The first pass through this step arrives with wait
            // at 0 and skips it.
            if (!ContestActingDisplay_ArePointsShown(data, j) || !Waited(s, 4)) {
                return false;
            }
        }
        if (s.shown == now) {
            s.step = 6;
            return false;
        }
        if (now - before < 1) {
            s.shown -= 10;
            Sound(s, kLowerSound);
            // A voltage off the 10-point steps stops at its value.
            s.shown = s.shown < now ? now : s.shown;
        } else {
            s.shown += 10;
            s.shown = s.shown > now ? now : s.shown;
        }
        ContestActingDisplay_SetVoltagePoints(data, j, s.shown);
        s.wait = 1;
        return false;
    case 6:
        s.wait = 0;
        if (s.shown >= 50) {
            s.twinkle = ContestActingDisplay_StartPointsTwinkle(data, j);
        }
        s.step = 7;
        [[fallthrough]];
    case 7:
        if (Print(s, s.p.secondRow, true)) {
            s.step = 8;
            if (s.shown >= 50) {
                // Started in the frame the message ends, which happens once. The next step then
                // holds until the counter is back at 0.
                ContestActingDisplay_StartPointsToPanel(data, s.p.position, j, &s.counters[0]);
            }
        }
        return false;
    case 8:
        if (s.shown >= 50 && s.counters[0] != 0) {
            return false;
        }
        s.step = 9;
        [[fallthrough]];
    case 9:
        if (!Hearts(s, s.p.performer, s.p.position)) {
            return false;
        }
        ContestActingDisplay_HideReaction(data);
        if (s.shown >= 50) {
            ContestActingDisplay_StopPointsTwinkle(s.twinkle);
            // Cleared so that SceneTask, which stops a twinkle still running when the scene ends,
            // does not stop this one a second time.
            s.twinkle = nullptr;
            ContestActingDisplay_SetVoltagePoints(data, j, 0);
        }
        s.step = 10;
        return false;
    default:
        return s.cheerDone != 0;
    }
}

// Turns a slot into its place in the turn order, the reverse of `order`. An order accepted by
// TurnState holds each slot once, so the 0 at the end serves only an order that lacks the slot.
u32 PositionOf(const ContestActingRoundData *data, u32 slot)
{
    for (u32 p = 0; p < CONTEST_SLOTS; p++) {
        if ((data->turnState.order[p] & 3) == slot) {
            return p;
        }
    }
    return 0;
}

// Sums up the contestants listed for one judge. The first listed slot supplies the judging row for
// the hop and the result message; afterwards each listed slot counts its own hearts, one after the
// other. An empty list replies at once.
bool JudgeSummary(Scene &s)
{
    const u8 *list = s.p.summarySlots;
    // Entries above 3 end the list.
    if (list[0] > 3) {
        return true;
    }
    const u32 c = list[0];
    const ContestJudgingRow &row = s.p.block.rows[c];
    switch (s.step) {
    case 0: {
        static constexpr u8 kKinds[3] = { 4, 5, 6 };
        static constexpr u16 kSounds[3] = { 1776, 1775, 1774 };
        // Counts 0 to 2 pick a hop and its sound from the tables; a count of 1 gives hop 5 and
        // sound 1775. Higher counts have no hop, so the step that waits for one is passed over.
        if (row.sameJudgeCount < 3) {
            Sound(s, kSounds[row.sameJudgeCount]);
            ContestActingDisplay_StartJudgeHop(s.data, row.judge % CONTEST_JUDGES, kKinds[row.sameJudgeCount], &s.done);
            s.step = 1;
        } else {
            Sound(s, kLowerSound);
            s.step = 2;
        }
        return false;
    }
    case 1:
        if (s.done != 0) {
            s.step = 2;
        }
        return false;
    case 2:
        if (PrintResult(s, row)) {
            s.step = 3;
        }
        return false;
    case 3: {
        // The judge comes first, then the slots, then the end value. Slots 2 and 0 give judge, 2,
        // 0, 4, 4, 4. The extra byte at the end keeps a full list terminated too.
        u8 extra[1 + CONTEST_SLOTS + 1] = { s.p.summaryJudge, kListEnd, kListEnd, kListEnd, kListEnd, kListEnd };
        for (u32 n = 0; n < CONTEST_SLOTS && list[n] <= 3; n++) {
            extra[1 + n] = list[n];
        }
        if (Print(s, s.p.messageRow, false, extra)) {
            s.step = 4;
        }
        return false;
    }
    case 4:
        if (Print(s, s.p.secondRow, true)) {
            s.step = 5;
            s.listed = 0;
        }
        return false;
    default: {
        const u32 slot = list[s.listed];
        if (!Hearts(s, slot, PositionOf(s.data, slot))) {
            return false;
        }
        s.listed++;
        // The bounds test comes first, because a full list has no end value to read.
        return s.listed >= CONTEST_SLOTS || list[s.listed] > 3;
    }
    }
}

bool TwoMessages(Scene &s)
{
    switch (s.step) {
    case 0:
        if (PrintResult(s, PerformerRow(s))) {
            s.step = 1;
        }
        return false;
    case 1:
        if (Print(s, s.p.messageRow, false)) {
            s.step = 2;
        }
        return false;
    case 2:
        if (Print(s, s.p.secondRow, true)) {
            s.step = 3;
        }
        return false;
    default:
        return Hearts(s, s.p.performer, s.p.position);
    }
}

bool TurnComment(Scene &s)
{
    const u32 own = s.data->manager->ownId & 3;
    switch (s.step) {
    case 0:
        // Each machine comments on its own contestant, so players see different lines. The name
        // parameter is changed only in this scene's copy.
        s.p.params.contestantA = static_cast<u8>(own);
        if (Print(s, ContestActingRound_GetTurnCommentRow(s.p.block.rows[own].score), false)) {
            s.step = 1;
        }
        return false;
    case 1:
        s.step = 2;
        return false;
    default:
        return true;
    }
}

bool Message(Scene &s)
{
    switch (s.step) {
    case 0:
        // Without a message the pause is skipped as well, whatever pauseFrames says.
        if (s.p.messageRow == 0) {
            return true;
        }
        if (Print(s, s.p.messageRow, false)) {
            s.step = 1;
        }
        return false;
    default:
        if (s.p.noPause == 1) {
            return true;
        }
        return Waited(s, s.p.pauseFrames);
    }
}

bool HeartsToPanels(Scene &s)
{
    ContestActingRoundData *data = s.data;
    switch (s.step) {
    case 0:
        ContestActingDisplay_StartCheer(data, 0, 0, 70, 0, &s.cheerDone);
        s.step = 1;
        return false;
    case 1:
        for (u32 p = 0; p < CONTEST_SLOTS; p++) {
            const u32 c = data->turnState.order[p] & 3;
            // The flash must exist before the hearts start, since they are given a pointer to it.
            s.flashes[p] = ContestRowFlash_Create(data, c);
            ContestActingDisplay_StartHeartsToPanel(data, c, p, &s.counters[p], s.flashes[p]);
        }
        s.step = 2;
        return false;
    case 2:
        for (u32 p = 0; p < CONTEST_SLOTS; p++) {
            if (s.counters[p] != 0 || ContestRowFlash_IsActive(s.flashes[p])) {
                return false;
            }
        }
        // The flashes are deleted only after every counter is 0 and every flash is idle. Deleting
        // them one by one in the loop above would be unsafe to repeat in the next frame and could
        // take one away from hearts still moving.
        for (ContestRowFlash *&flash : s.flashes) {
            ContestRowFlash_Delete(flash);
            flash = nullptr;
        }
        s.step = 3;
        return false;
    default:
        return s.cheerDone != 0;
    }
}

void Reply(Scene &s)
{
    if (s.command == ACTING_CMD_CHOOSE) {
        // Move 300 is 0x012C and goes out as 0x2C, 0x01. The last byte is 0 because the receiver
        // reads the judge as a 16-bit number as well.
        const u8 reply[kChoiceReply] = { static_cast<u8>(s.move), static_cast<u8>(s.move >> 8), s.judge, 0 };
        ContestChannel_SendAck(s.channel, &s.header, reply, kChoiceReply);
        ContestPanel_ShowScreen(s.data->panel, PANEL_SCREEN_TITLE, 0, 0);
        return;
    }
    ContestChannel_SendAck(s.channel, &s.header, nullptr, 0);
}

// Runs one step of the scene for its command each time the task is called. When the scene is
// finished, the reply goes out first, since it still reads the header and the choice from the
// scene. Ending the task comes last, and the scene must not be touched after it.
void SceneTask(SysTask *task, void *context)
{
    auto *s = static_cast<Scene *>(context);
    bool replies = false;
    switch (s->command) {
    case ACTING_CMD_OPENING:
        replies = Opening(*s);
        break;
    case ACTING_CMD_CLOSING:
        replies = Closing(*s);
        break;
    case ACTING_CMD_ENTRANCE:
        replies = Entrance(*s);
        break;
    case ACTING_CMD_EXIT:
        replies = Exit(*s);
        break;
    case ACTING_CMD_JUDGE_CHOSEN:
        replies = JudgeChosen(*s);
        break;
    case ACTING_CMD_PERFORM:
        replies = Perform(*s);
        break;
    case ACTING_CMD_CHOOSE:
        replies = Choose(*s);
        break;
    case ACTING_CMD_BASE_APPEAL:
        replies = HeartsOnly(*s);
        break;
    case ACTING_CMD_OWN_EFFECT:
        replies = OwnEffect(*s);
        break;
    case ACTING_CMD_CARRIED_BONUS:
    case ACTING_CMD_TIMING4_EFFECTS:
    case ACTING_CMD_TIMING6_EFFECTS:
        replies = EffectHearts(*s);
        break;
    case ACTING_CMD_JUDGE_REACTION:
        replies = JudgeReaction(*s);
        break;
    case ACTING_CMD_JUDGE_SUMMARY:
        replies = JudgeSummary(*s);
        break;
    case ACTING_CMD_TIMING5_EFFECTS:
        replies = TwoMessages(*s);
        break;
    case ACTING_CMD_TURN_COMMENT:
        replies = TurnComment(*s);
        break;
    case ACTING_CMD_MESSAGE:
        replies = Message(*s);
        break;
    case ACTING_CMD_HEARTS_TO_PANELS:
        replies = HeartsToPanels(*s);
        break;
    default:
        // A command without a scene still replies, so the owner is not left waiting for this
        // machine.
        replies = true;
        break;
    }
    if (replies) {
        Reply(*s);
        if (s->twinkle != nullptr) {
            ContestActingDisplay_StopPointsTwinkle(s->twinkle);
        }
        ContestActingTasks_End(task, s);
    }
}

u32 PriorityOf(u32 command)
{
    switch (command) {
    case ACTING_CMD_PERFORM:
        return kPerformPriority;
    case ACTING_CMD_CHOOSE:
        return kChoosePriority;
    default:
        return kScenePriority;
    }
}

// A short or long request reads as its payload's first bytes, the rest zero.
void ReadBody(const ContestChannelHeader *header, const void *body, void *out, u32 size)
{
    std::memset(out, 0, size);
    // header->size includes the header itself. The comparison keeps a smaller size from wrapping
    // around to a huge unsigned length.
    const u32 have = header->size > CONTEST_CHANNEL_HEADER ? header->size - CONTEST_CHANNEL_HEADER : 0;
    if (body != nullptr) {
        std::memcpy(out, body, have < size ? have : size);
    }
}

void TurnState(ContestActingRoundData *data, ContestChannel *channel, const ContestChannelHeader *header,
    const void *body)
{
    ContestActingTurnState state;
    const bool whole = header->size == CONTEST_CHANNEL_HEADER + sizeof(ContestActingTurnState) && body != nullptr;
    if (whole) {
        std::memcpy(&state, body, sizeof state);
    }
    // `state` is filled only when the size matches exactly, and the order of this test keeps an
    // unfilled one from being read.
    if (whole && ContestActingRound_IsTurnStateSound(&state)) {
        data->turnState = state;
    } else {
        data->refusedStates++;
        Contest_Log("acting round: a turn state that does not hold kept out");
        if (data->manager->linked != 0) {
            CommState_SetAuxFlag(1);
        }
    }
    // The board is redrawn and the answer sent in both cases. After a refusal they work on the
    // previous turn state, which is still in place.
    ContestActingDisplay_DeleteHearts(data);
    ContestActingDisplay_DeleteRoundMarks(data);
    ContestActingDisplay_PlaceNameLabels(data);
    ContestActingDisplay_PaintRowPanels(data);
    ContestChannel_SendAck(channel, header, nullptr, 0);
}

bool IsOwnMove(const CreatureRecord *creature, u32 move)
{
    for (u32 m = 0; m < 4 && creature != nullptr; m++) {
        if (Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + m, nullptr) == move) {
            return true;
        }
    }
    return false;
}

} // namespace

// Entry point for the owner's requests. A few commands are handled on the spot; the others get a
// Scene and a task of their own, and their answer comes later from Reply. Each path that fails to
// start a scene must answer here, or the owner would wait for it.
void ContestActingScenes_Receive(ContestChannel *channel, void *context, const ContestChannelHeader *header,
    const void *body)
{
    ContestActingRoundData *data = DataOf(context);
    const u32 command = header->kind;
    // The remainder keeps an unknown command number inside the counter table.
    data->shown.commands[command % CONTEST_ACTING_COMMANDS]++;
    switch (command) {
    case ACTING_CMD_SYNC:
        ContestChannel_SendAck(channel, header, nullptr, 0);
        return;
    case ACTING_CMD_FINISH:
        data->ended = 1;
        // The machine that runs the sequence sends no answer to the finish command; the others do.
        if (!Contest_RunsSequence(data->manager)) {
            ContestChannel_SendAck(channel, header, nullptr, 0);
        }
        return;
    case ACTING_CMD_EMPTY:
        return;
    case ACTING_CMD_TURN_STATE:
        TurnState(data, channel, header, body);
        return;
    default:
        break;
    }
    auto *s = static_cast<Scene *>(Heap_AllocFromHead(CONTEST_ACTING_HEAP, sizeof(Scene)));
    if (s == nullptr) {
        // No room for the scene: answer so the owner goes on.
        ContestChannel_SendAck(channel, header, nullptr, 0);
        return;
    }
    std::memset(s, 0, sizeof *s);
    s->data = data;
    s->channel = channel;
    s->header = *header;
    s->command = command;
    ReadBody(header, body, &s->p, sizeof s->p);
    // Every listed slot past the first entry above 3 counts as the end.
    for (u32 n = 0, ended = 0; n < CONTEST_SLOTS; n++) {
        // Once the end is found, the rest is overwritten too: 2, 7, 1, 0 becomes 2, 4, 4, 4. The
        // scenes can then use any entry up to 3 as an index.
        ended = ended != 0 || s->p.summarySlots[n] > 3 ? 1 : 0;
        if (ended != 0) {
            s->p.summarySlots[n] = kListEnd;
        }
    }
    if (command == ACTING_CMD_MESSAGE) {
        // Only as many rows as fit are recorded, while the count goes on and may pass the size of
        // the record.
        if (data->shown.messageCount < sizeof data->shown.messageRows) {
            data->shown.messageRows[data->shown.messageCount] = s->p.messageRow;
        }
        data->shown.messageCount++;
    }
    if (command == ACTING_CMD_ENTRANCE) {
        // Begun here and awaited in the last step of Entrance, so the board fades while the
        // picture is still waiting to slide in.
        ContestActingDisplay_StartBoardFade(data, 0, &s->done);
        if (data->drawn != 0 && data->display.window.config != nullptr) {
            Window_FillColor(&data->display.window, 0xFF);
            Window_PutAndCopy(&data->display.window);
        }
    }
    if (ContestActingTasks_Start(SceneTask, s, PriorityOf(command)) == nullptr) {
        ContestChannel_SendAck(channel, header, nullptr, 0);
    }
}

// A player's choice: a move its creature may use this turn and a judge
// 0-2; anything else answers as its first selectable move and judge 0.
// Replies come only from the player slots.
void ContestActingScenes_AckChoice(ContestChannel *, void *context, const ContestChannelHeader *header,
    const void *const data[CONTEST_CHANNEL_SENDERS], u32 sender)
{
    ContestActingRoundData *round = DataOf(context);
    const ContestManager *manager = round->manager;
    // In a linked contest the players hold the first playerCount slots. Otherwise only this
    // machine's own slot belongs to a player.
    const bool player = manager->linked != 0 ? sender < manager->playerCount : sender == manager->ownId;
    if (sender >= CONTEST_SLOTS || !player) {
        Contest_Log("acting round: a choice from slot %u is not a player's", sender);
        return;
    }
    const u32 slot = sender;
    u8 reply[kChoiceReply] {};
    // A missing or short reply stays all zero and is then judged as move 0 and judge 0.
    if (data[sender] != nullptr && header->size >= CONTEST_CHANNEL_HEADER + kChoiceReply) {
        std::memcpy(reply, data[sender], kChoiceReply);
    }
    u32 move = static_cast<u32>(reply[0] | reply[1] << 8);
    u32 judge = static_cast<u32>(reply[2] | reply[3] << 8);
    const CreatureRecord *creature = manager->creatures[slot];
    const u32 fallback = ContestActingRound_GetFirstSelectableMove(&round->turnState, slot, creature);
    // The fallback is accepted as it is, even when the creature does not list it, so an answer
    // that already matches it is not logged as refused.
    const bool allowed = (IsOwnMove(creature, move) && ContestActingRound_IsMoveSelectable(&round->turnState, slot, move))
        || move == fallback;
    // Move and judge stand or fall together: a valid move sent with judge 3 is replaced as well.
    if (!allowed || judge >= CONTEST_JUDGES) {
        Contest_Log("acting round: slot %u chose move %u and judge %u; it performs %u before judge 0", slot, move,
            judge, fallback);
        move = fallback;
        judge = 0;
    }
    round->turnState.moves[slot] = static_cast<u16>(move);
    round->turnState.judges[slot] = static_cast<u8>(judge);
}

// Accepts a turn state only if its order names each of the four slots once and its judges and
// voltages are in range. Each slot sets one bit: an order of 0, 2, 2, 3 gives 0x0D instead of 0x0F
// and is refused.
bool ContestActingRound_IsTurnStateSound(const ContestActingTurnState *state)
{
    u8 seen = 0;
    for (u8 slot : state->order) {
        if (slot > 3) {
            return false;
        }
        seen = static_cast<u8>(seen | 1 << slot);
    }
    if (seen != 0x0F) {
        return false;
    }
    for (u8 judge : state->judges) {
        if (judge >= CONTEST_JUDGES) {
            return false;
        }
    }
    for (u8 v : state->voltages) {
        if (v > CONTEST_ACTING_MAX_VOLTAGE) {
            return false;
        }
    }
    return true;
}

s32 ContestActingRound_GetCheerVolume(s32 total)
{
    static constexpr s32 kVolumes[4] = { 0, 40, 70, 100 };
    const s32 q = total / 50;
    // A total of 120 gives 120 / 50 = 2 and volume 70. From 200 up the volume is 100. Division
    // rounds towards zero, so -49 to -1 still count as 0, while -50 and below also end at 100.
    return q < 0 || q > 3 ? 100 : kVolumes[q];
}

// The upper limits belong to their band: 20 gives row 32 and 21 gives row 33. Above 90 it is row
// 35.
u32 ContestActingRound_GetTurnCommentRow(s32 score)
{
    if (score <= 0) {
        return 31;
    }
    if (score <= 20) {
        return 32;
    }
    if (score <= 50) {
        return 33;
    }
    return score <= 90 ? 34 : 35;
}

void ContestActingDisplay_GetMoveAnimVariant(const ContestManager *manager, u32 performer, u32 move,
    ContestMoveAnimVariant *out)
{
    *out = {};
    // The animation is normally that of the move itself, with everything else at 0 and a single
    // pass. The cases below change only what differs, and some play another move's animation
    // instead. `repeats` counts the passes after the first.
    out->animMove = static_cast<u16>(move);
    switch (move) {
    case 13:
    case 76:
    case 130:
    case 143:
        out->repeats = 1;
        break;
    case 119:
        out->animMove = 1;
        break;
    case 174: {
        const CreatureRecord *creature = manager->creatures[performer & 3];
        const u32 a = creature != nullptr ? Creature_GetValue(creature, CREATURE_VALUE_TYPE_1, nullptr) : 0;
        const u32 b = creature != nullptr ? Creature_GetValue(creature, CREATURE_VALUE_TYPE_2, nullptr) : 0;
        // Either type being 7 selects the second variant. A missing creature reads as 0 for both
        // and keeps the first.
        out->variant = a == 7 || b == 7 ? 1 : 0;
        break;
    }
    case 216:
        out->value = 255;
        break;
    case 218:
        out->value = 0;
        break;
    case 267:
        out->animMove = 161;
        break;
    case 280:
        out->variant = 1;
        break;
    case 467:
        out->repeats = 1;
        out->statusFlags = kAnimStatusFlip;
        break;
    default:
        break;
    }
}
