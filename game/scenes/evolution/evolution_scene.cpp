// The evolution scene's record, its construction and release, the per-frame
// task with the flicker, the cancel key and the state machine of the
// evolution, the move learning with the summary screen as a sub-process,
// and the after-evolution step of the evolution's method.
#include "game/scenes/evolution/evolution_scene_internal.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_anim.h"
#include "game/data/creature/creature_forms.h"
#include "game/data/creature/creature_growth.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/items/bag.h"
#include "game/data/items/mail.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/data/world/watch_save_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/creature/creature_sprite_anim.h"
#include "game/graphics/display.h"
#include "game/graphics/palette/palette_blink.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/bg/window.h"
#include "game/link/comm_field.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "soft_sprite/soft_sprite.h"
#include "tex_vram/tex_vram.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Plays an evolution as a table of numbered states. EvolutionScene_New builds the record and
// starts a task; on each run the task moves the flicker, checks the cancel key, calls the handler
// of the current state and draws. A handler that still waits for a fade, text, sound or counter
// returns without changing the state and is called again next time. The states run from the intro
// through the change of kind to move learning, which loops until no move is left, with a separate
// branch for a stopped evolution. The caller polls EvolutionScene_IsDone and then calls
// EvolutionScene_Free.
constexpr u32 kMessageArchive = 26;
constexpr u32 kOldFace = 2;
constexpr u32 kMotionFace = 1;
constexpr u32 kRecordEvolutions = 12;
constexpr u32 kScoreEvolution = 22;
constexpr u16 kBlack = 0;
constexpr u16 kWhite = 0x7FFF;
constexpr u8 kLetterboxNarrowest = 40;
constexpr u8 kFlickerOn = 16;
constexpr u8 kFlickerPhase = 1;
constexpr u8 kFlickerStartStep = 8;
// The step doubles up to 128: the swaps end at 2 + 2 frames.
constexpr u8 kFlickerLastDoubling = 64;
// Serves both as the answer set before the summary opens and as the bound in TakeSummaryChoice: a
// slot at or above it means that no move is forgotten.
constexpr u32 kWithheldSlot = SUMMARY_NO_MOVE_CHOSEN;
constexpr u32 kPaletteSizes[4] = { 512, 512, 448, 512 };
constexpr u8 kSummaryPages[] = { SUMMARY_PAGE_BATTLE_MOVES, SUMMARY_PAGE_CONTEST_MOVES, SUMMARY_PAGE_END };
constexpr WindowTemplate kYesNoWindow = { 2, 23, 13, 7, 4, EVOLUTION_MESSAGE_PALETTE, 10 };
constexpr u16 kYesNoFrameTile = 1;
constexpr u8 kYesNoFramePalette = 8;
// Together with emitter 0 in StartParticles and 12 in OpenLetterbox, these two lists start each of
// the emitters 0 to 12 once.
constexpr u32 kEmittersAtLetterbox[] = { 1, 2, 7, 8, 9, 11 };
constexpr u32 kEmittersAfterFlicker[] = { 3, 4, 5, 6, 10 };

// Entries of the scene's message bank. The handler fills the template slots before it prints:
// mostly the nickname in slot 0 and a move or species in slot 1, but ENTRY_GIVE_UP_QUESTION has
// the move in slot 0.
enum Entry : u32 {
    ENTRY_LEARNED = 4,
    ENTRY_WHAT = 915,
    ENTRY_INTRO_FIRST = 916,
    ENTRY_INTRO_SECOND = 917,
    ENTRY_EVOLVED = 918,
    ENTRY_STOPPED = 919,
    ENTRY_WANTS_TO_LEARN = 1193,
    ENTRY_CANNOT_LEARN = 1194,
    ENTRY_FORGET_QUESTION = 1195,
    ENTRY_GIVE_UP_QUESTION = 1197,
    ENTRY_DID_NOT_LEARN = 1198,
    ENTRY_ONE = 1199,
    ENTRY_FORGOT = 1200,
    ENTRY_AND = 1201,
    ENTRY_LEARNED_NEW = 1202,
};

enum Method : s32 {
    METHOD_EXTRA_CREATURE_A = 13,
    METHOD_EXTRA_CREATURE_B = 14,
};

// Fields of the extra creature that start at 0.
struct FieldRange {
    u32 first;
    u32 last;
};
// Both ends are included, so the ranges hold 29, 32 and 21 fields, 82 in all.
constexpr FieldRange kExtraClearedFields[] = { { 25, 53 }, { 78, 109 }, { 123, 143 } };

// The gate most states wait at. Without palette data it is true at once, so the scene still runs
// through to its end when fades cannot be shown.
bool NoFade(const EvolutionScene *scene)
{
    return scene->paletteData == nullptr || PaletteData_GetFadingKinds(scene->paletteData) == 0;
}

bool PrinterDone(const EvolutionScene *scene)
{
    return TextPrinter_IsActive(scene->printer) == 0;
}

// True when the counter had run out.
bool CountDown(EvolutionScene *scene)
{
    if (scene->counter != 0) {
        scene->counter--;
        return false;
    }
    return true;
}

void StartFade(EvolutionScene *scene, u16 lines, s8 delay, u8 from, u8 to, u16 colour)
{
    if (scene->paletteData != nullptr) {
        PaletteData_StartFade(scene->paletteData, EVOLUTION_FADE_KINDS, lines, delay, from, to, colour);
    }
}

// The pictures have a fade of their own beside the palette fade, so a handler that darkens or
// whitens the whole screen starts both.
void FadeAllPictures(EvolutionScene *scene, u8 from, u8 to, u8 delay, u16 colour)
{
    if (scene->pictures != nullptr) {
        CreatureSprite_StartFadeAll(scene->pictures, from, to, delay, colour);
    }
}

void SetAttribute(CreatureSprite *picture, u32 attribute, s32 value)
{
    if (picture != nullptr) {
        CreatureSprite_SetAttribute(picture, attribute, value);
    }
}

// 256 is the size of the picture on show and 0 makes it vanish; the flicker moves between these
// two.
void SetScale(CreatureSprite *picture, s32 scale)
{
    SetAttribute(picture, CREATURE_SPRITE_SCALE_X, scale);
    SetAttribute(picture, CREATURE_SPRITE_SCALE_Y, scale);
}

void SetNickname(EvolutionScene *scene, u32 slot)
{
    if (scene->stringTemplate != nullptr) {
        StringTemplate_SetNickname(scene->stringTemplate, slot, Creature_GetBoxForm(scene->creature));
    }
}

void SetMoveName(EvolutionScene *scene, u32 slot, u32 move)
{
    if (scene->stringTemplate != nullptr) {
        StringTemplate_SetMoveName(scene->stringTemplate, slot, move);
    }
}

// Steps to the next row of kStates, so the row after a handler that ends with this call has to be
// one that waits for the printer and the counter.
void PrintAndWait(EvolutionScene *scene, u32 entry, u8 counter)
{
    scene->printer = EvolutionScene_Print(scene, entry);
    scene->counter = counter;
    scene->state++;
}

// The old picture (0) or the new one (1): its animation, motion and cry.
void StartPictureShow(EvolutionScene *scene, u32 which)
{
    CreatureSprite *picture = which == 0 ? scene->oldPicture : scene->newPicture;
    const u32 kind = which == 0 ? scene->oldKind : scene->newKind;
    if (picture != nullptr && scene->animPlayer != nullptr && scene->spriteData != nullptr) {
        CreatureAnim_Start(scene->spriteData, scene->animPlayer, picture, kind, kOldFace, 0, 0);
        CreatureSpriteFrame motion[CREATURE_SPRITE_FRAME_SCRIPT_LENGTH];
        CreatureAnim_GetMotion(scene->spriteData, motion, kind, kMotionFace);
        CreatureSprite_SetAnimationScript(picture, motion);
        CreatureSprite_RestartAnimation(picture);
    }
    Sound_PlayCry(kind, scene->cryDelays[which], scene->form);
}

// Cry, animation slot 0 and the picture's own frames all have to be over; any one of them keeps
// the state waiting.
bool PictureShowDone(const EvolutionScene *scene, const CreatureSprite *picture)
{
    if (Sound_IsCreatureCryPlaying()) {
        return false;
    }
    // A slot never started (no animation data) has nothing to wait for.
    if (scene->animPlayer != nullptr && !CreatureSpriteAnim_IsFinished(scene->animPlayer, 0)
        && scene->animPlayer->slots[0].task != nullptr) {
        return false;
    }
    return picture == nullptr || CreatureSprite_IsAnimating(picture) == 0;
}

void OpenYesNo(EvolutionScene *scene)
{
    // The question's texts are in the message archive too.
    scene->yesNo = scene->bgConfig != nullptr && scene->messages != nullptr
        ? ChoiceMenu_NewYesNo(scene->bgConfig, &kYesNoWindow, kYesNoFrameTile, kYesNoFramePalette, scene->heapId)
        : nullptr;
}

// The answer, or MENU_NOTHING_CHOSEN. A question that could not be made
// (no texts or layers) gets the fallback, which must lead on: the moves'
// questions would otherwise ask each other for ever.
intptr_t AnswerYesNo(EvolutionScene *scene, intptr_t fallback)
{
    if (scene->yesNo == nullptr) {
        return fallback;
    }
    const intptr_t answer = ChoiceMenu_ProcessYesNo(scene->yesNo, scene->heapId);
    if (answer != MENU_NOTHING_CHOSEN) {
        // The pointer is dropped with the answer, so EvolutionScene_Free frees a question only if
        // it is still open.
        scene->yesNo = nullptr;
    }
    return answer;
}

void FadeToBlack(EvolutionScene *scene)
{
    StartFade(scene, EVOLUTION_FADE_EVERY_LINE, 1, 0, 16, kBlack);
    FadeAllPictures(scene, 0, 16, 0, kBlack);
}

void FadeInFromBlack(EvolutionScene *scene)
{
    StartFade(scene, EVOLUTION_FADE_EVERY_LINE, 1, 16, 0, kBlack);
    FadeAllPictures(scene, 16, 0, 0, kBlack);
}

// Clears the pointer, so the several places that end the particles, the release of the scene among
// them, can call this in any order.
void FreeParticles(EvolutionScene *scene)
{
    if (scene->particles != nullptr) {
        EvolutionParticles_Free(scene->particles);
        scene->particles = nullptr;
    }
}

void StartEmitters(EvolutionScene *scene, const u32 *emitters, u32 count)
{
    for (u32 i = 0; i < count; ++i) {
        EvolutionParticles_Start(scene->particles, emitters[i]);
    }
}

// Takes the creature as an argument because AddExtraCreature notes its new creature too: such an
// evolution adds two to the evolution count and scores twice.
void NoteEvolution(EvolutionScene *scene, const CreatureRecord *creature)
{
    if (scene->indexProgress != nullptr) {
        IndexProgress_MarkCaught(scene->indexProgress, creature);
    }
    if (scene->records != nullptr) {
        GameRecords_Increment(scene->records, kRecordEvolutions);
        GameRecords_AddScore(scene->records, kScoreEvolution);
    }
    if (scene->watchData != nullptr) {
        WatchSaveData_LogCreature(scene->watchData, Creature_GetBoxForm(creature));
    }
}

// Runs after the change of kind, so the copy is taken from the evolved creature. It needs a free
// party place and one of the item in the bag; without them nothing is added and the item stays.
void AddExtraCreature(EvolutionScene *scene)
{
    // The trades bring no party: nothing to add to.
    if (scene->party == nullptr || scene->bag == nullptr || Party_GetCount(scene->party) >= PARTY_CAPACITY) {
        return;
    }
    if (Bag_GetItemQuantity(scene->bag, EVOLUTION_SCENE_EXTRA_ITEM, scene->heapId) == 0) {
        return;
    }
    CreatureRecord *extra = Creature_New(scene->heapId);
    if (extra == nullptr) {
        return;
    }
    Creature_Copy(scene->creature, extra);
    const u32 zero = 0;
    const u32 kind = EVOLUTION_SCENE_EXTRA_KIND;
    const u32 ball = EVOLUTION_SCENE_EXTRA_ITEM;
    // The species goes in before the default nickname, the ability, the gender and the stats are
    // set again further down, since those depend on it.
    Creature_SetValue(extra, CREATURE_VALUE_SPECIES, &kind);
    // The item used up at the end is also recorded as the ball of the new creature.
    Creature_SetValue(extra, CREATURE_VALUE_BALL, &ball);
    Creature_SetValue(extra, CREATURE_VALUE_HELD_ITEM, &zero);
    Creature_SetValue(extra, CREATURE_VALUE_MARKINGS, &zero);
    for (const FieldRange &range : kExtraClearedFields) {
        for (u32 field = range.first; field <= range.last; ++field) {
            Creature_SetValue(extra, field, &zero);
        }
    }
    Creature_SetValue(extra, CREATURE_VALUE_DEFAULT_NICKNAME, nullptr);
    Creature_SetValue(extra, CREATURE_VALUE_NICKNAMED, &zero);
    Creature_SetValue(extra, CREATURE_VALUE_STATUS, &zero);
    Mail mail;
    Mail_Init(&mail);
    Creature_SetValue(extra, CREATURE_VALUE_MAIL, &mail);
    Creature_SetValue(extra, CREATURE_VALUE_CAPSULE_ID, &zero);
    u8 capsule[24] = {};
    Creature_SetValue(extra, CREATURE_VALUE_CAPSULE, capsule);
    Creature_RecalcAbility(extra);
    Creature_SetValue(extra, CREATURE_VALUE_GENDER, nullptr);
    Creature_CalcStats(extra);
    Party_AddCreature(scene->party, extra);
    NoteEvolution(scene, extra);
    Heap_Free(extra);
    Bag_TryRemoveItem(scene->bag, EVOLUTION_SCENE_EXTRA_ITEM, 1, scene->heapId);
}

// Called from Finish alone, so a stopped evolution keeps the held item and adds no creature.
// Methods 6, 18 and 19 use up the held item; those not listed need nothing more.
void AfterEvolution(EvolutionScene *scene)
{
    switch (scene->method) {
    case 6:
    case 18:
    case 19: {
        const u32 none = 0;
        Creature_SetValue(scene->creature, CREATURE_VALUE_HELD_ITEM, &none);
        break;
    }
    case METHOD_EXTRA_CREATURE_A:
    case METHOD_EXTRA_CREATURE_B:
        AddExtraCreature(scene);
        break;
    default:
        break;
    }
}

// One picture shrinks by the step while the other grows, so sizes of 256 and 0 keep their sum. At
// step 8 each half takes 32 frames; after both halves the step doubles, giving 16 + 16 frames,
// then 8 + 8, 4 + 4 and 2 + 2.
void StepFlicker(EvolutionScene *scene)
{
    if (scene->flicker == 0 || scene->oldPicture == nullptr || scene->newPicture == nullptr) {
        return;
    }
    const s32 step = scene->flickerStep;
    // The phase is named after the old picture: with the bit set it grows back while the new one
    // shrinks.
    const bool growing = (scene->flicker & kFlickerPhase) != 0;
    for (u32 attribute : { u32 { CREATURE_SPRITE_SCALE_X }, u32 { CREATURE_SPRITE_SCALE_Y } }) {
        CreatureSprite_AddToAttribute(scene->oldPicture, attribute, growing ? step : -step);
        CreatureSprite_AddToAttribute(scene->newPicture, attribute, growing ? -step : step);
    }
    if (!growing && CreatureSprite_GetAttribute(scene->oldPicture, CREATURE_SPRITE_SCALE_X) <= 0) {
        scene->flicker ^= kFlickerPhase;
    } else if (growing && CreatureSprite_GetAttribute(scene->newPicture, CREATURE_SPRITE_SCALE_X) <= 0) {
        scene->flicker ^= kFlickerPhase;
        // At 128 the doubling ends. Another one would make 256, which is 0 in the step's eight
        // bits, and the pictures would stand still.
        if (scene->flickerStep <= kFlickerLastDoubling) {
            scene->flickerStep = static_cast<u8>(scene->flickerStep * 2);
        }
    }
}

using StateHandler = void (*)(EvolutionScene *scene);

// EvolutionScene_New sets the counter to 2, so the third call goes on.
void IntroWait(EvolutionScene *scene)
{
    if (CountDown(scene)) {
        scene->state = 1;
    }
}

void Begin(EvolutionScene *scene)
{
    ScreenWipe_ResetBrightness(0);
    ScreenWipe_ResetBrightness(1);
    if (scene->arrowBlink != nullptr) {
        PaletteBlink_SetMode(scene->arrowBlink, PALETTE_BLINK_REQUEST_RESTART);
    }
    scene->state = (scene->flags & EVOLUTION_SCENE_FLAG_TWO_INTRO_MESSAGES) != 0 ? 2 : 4;
}

void PrintFirstIntro(EvolutionScene *scene)
{
    if (NoFade(scene)) {
        scene->printer = EvolutionScene_Print(scene, ENTRY_INTRO_FIRST);
        scene->state = 3;
    }
}

void WaitFirstIntro(EvolutionScene *scene)
{
    if (PrinterDone(scene)) {
        scene->state = 4;
    }
}

// Both intros meet here. The flag chooses the text: the second of two messages, or the single one.
// Slot 0 has to hold the nickname before the print formats it.
void ShowOldPicture(EvolutionScene *scene)
{
    if (!NoFade(scene)) {
        return;
    }
    StartPictureShow(scene, 0);
    SetNickname(scene, 0);
    const bool two = (scene->flags & EVOLUTION_SCENE_FLAG_TWO_INTRO_MESSAGES) != 0;
    scene->printer = EvolutionScene_Print(scene, two ? ENTRY_INTRO_SECOND : ENTRY_WHAT);
    scene->state = 5;
}

// The music and the count of 20 begin when the text, the cry and the picture's animation have all
// ended.
void WaitOldPicture(EvolutionScene *scene)
{
    if (!PrinterDone(scene) || !PictureShowDone(scene, scene->oldPicture)) {
        return;
    }
    if (scene->arrowBlink != nullptr) {
        PaletteBlink_SetMode(scene->arrowBlink, PALETTE_BLINK_REQUEST_PAUSE);
    }
    Sound_PlaySequence(EVOLUTION_SCENE_MUSIC);
    scene->counter = 20;
    scene->state = 6;
}

void StartParticles(EvolutionScene *scene)
{
    if (!CountDown(scene)) {
        return;
    }
    scene->particles = EvolutionParticles_New(scene->heapId);
    // The handheld asserted here; the evolution goes on without the bursts.
    if (scene->particles != nullptr && Heap_GetFreeSize(scene->heapId) <= Heap_HostSize(EVOLUTION_PARTICLE_HEAP_NEED)) {
        std::fprintf(stderr, "evolution: the heap is too full for the particles; none are shown\n");
        FreeParticles(scene);
    }
    EvolutionParticles_Start(scene->particles, 0);
    // Both pictures turn white here and stay so through the flicker, until OpenLetterbox fades the
    // colours back in.
    for (CreatureSprite *picture : { scene->oldPicture, scene->newPicture }) {
        if (picture != nullptr) {
            CreatureSprite_StartFade(picture, 0, 16, 4, kWhite);
        }
    }
    Sound_PlayEffect(1529);
    scene->counter = 40;
    scene->state = EVOLUTION_STATE_LETTERBOX;
}

// The top edge goes from 0 to 40 in 20 frames while the bottom rises by the same amount. The
// counter of 40 lets the narrow picture stand for about 20 more before the flicker begins.
void CloseLetterbox(EvolutionScene *scene)
{
    if (scene->letterbox.top < kLetterboxNarrowest) {
        scene->letterbox.top += 2;
        scene->letterbox.bottom -= 2;
    }
    if (!CountDown(scene)) {
        return;
    }
    StartEmitters(scene, kEmittersAtLetterbox, sizeof kEmittersAtLetterbox / sizeof kEmittersAtLetterbox[0]);
    Sound_PlayEffect(1530);
    scene->flicker = kFlickerOn;
    scene->flickerStep = kFlickerStartStep;
    scene->state = EVOLUTION_STATE_FLICKER;
}

// The scaling itself is done by StepFlicker; this state waits for the particles to end.
void Flicker(EvolutionScene *scene)
{
    if (EvolutionParticles_IsActive(scene->particles)) {
        return;
    }
    StartEmitters(scene, kEmittersAfterFlicker, sizeof kEmittersAfterFlicker / sizeof kEmittersAfterFlicker[0]);
    StartFade(scene, EVOLUTION_FADE_NOT_MESSAGE, 2, 0, 16, kWhite);
    // The flicker can be cut off in the middle of a swing, so the final sizes are set outright
    // rather than left as the last step had them.
    SetScale(scene->oldPicture, 0);
    SetScale(scene->newPicture, 256);
    Sound_PlayEffect(1531);
    scene->flicker = 0;
    scene->counter = 8;
    scene->state = EVOLUTION_STATE_OPEN;
}

// The letterbox opens by 2 a frame in this state alone, so the white fade and the nine calls of
// the counter after it have to last at least 20 frames to bring 40 back to 0. The test for 0 also
// relies on the top being even.
void OpenLetterbox(EvolutionScene *scene)
{
    if (scene->letterbox.top != 0) {
        scene->letterbox.top -= 2;
        scene->letterbox.bottom += 2;
    }
    if (!NoFade(scene) || !CountDown(scene)) {
        return;
    }
    EvolutionParticles_Start(scene->particles, 12);
    StartFade(scene, EVOLUTION_FADE_NOT_MESSAGE, 4, 16, 0, kWhite);
    FadeAllPictures(scene, 16, 0, 3, kWhite);
    Sound_PlayEffect(1532);
    scene->state = 10;
}

void ShowNewPicture(EvolutionScene *scene)
{
    if (NoFade(scene) && !EvolutionParticles_IsActive(scene->particles)) {
        StartPictureShow(scene, 1);
        scene->state = EVOLUTION_STATE_CHANGE;
    }
}

// The creature itself is changed here for the first time, after the last point where B can stop
// the evolution. Ability and stats follow the species, so they are worked out again after it is
// written.
void ChangeKind(EvolutionScene *scene)
{
    if (!PictureShowDone(scene, scene->newPicture)) {
        return;
    }
    const u32 kind = scene->newKind;
    Creature_SetValue(scene->creature, CREATURE_VALUE_SPECIES, &kind);
    Creature_RecalcAbility(scene->creature);
    Creature_CalcStats(scene->creature);
    // The name is not changed yet, so the message still gives the old name in slot 0 beside the
    // new species in slot 1. NoteAndRename sets the new default name once that text is over.
    SetNickname(scene, 0);
    if (scene->stringTemplate != nullptr) {
        StringTemplate_SetSpeciesName(scene->stringTemplate, 1, Creature_GetBoxForm(scene->creature));
    }
    PrintAndWait(scene, ENTRY_EVOLVED, 40);
}

void NoteAndRename(EvolutionScene *scene)
{
    if (!PrinterDone(scene) || !CountDown(scene)) {
        return;
    }
    NoteEvolution(scene, scene->creature);
    // A name the player gave is kept; otherwise the creature would go on bearing the name of its
    // old kind.
    if (Creature_GetValue(scene->creature, CREATURE_VALUE_NICKNAMED, nullptr) == 0) {
        Creature_SetValue(scene->creature, CREATURE_VALUE_DEFAULT_NICKNAME, nullptr);
    }
    scene->state = EVOLUTION_STATE_LEARN;
}

// Each round of learning comes back here, and learnsetPosition, 0 at the start, carries the place
// in the learnset from call to call. A known move leaves the state as it is, so the search goes on
// next frame. With full slots the move comes back through the pointer, while a learned move is the
// result itself; 0 ends the learning.
void TryLearn(EvolutionScene *scene)
{
    u16 move = 0;
    const u32 result = Creature_TryLearnLevelMove(scene->creature, &scene->learnsetPosition, &move);
    if (result == CREATURE_MOVE_SLOTS_FULL) {
        scene->moveToLearn = move;
        scene->state = 14;
    } else if (result == CREATURE_MOVE_KNOWN) {
        return;
    } else if (result != 0) {
        SetNickname(scene, 0);
        SetMoveName(scene, 1, result);
        scene->printer = EvolutionScene_Print(scene, ENTRY_LEARNED);
        scene->counter = 30;
        scene->state = 37;
    } else {
        scene->state = 39;
    }
}

// Print, then go on once the printer and the counter are done.
void WaitThenNext(EvolutionScene *scene)
{
    if (PrinterDone(scene) && CountDown(scene)) {
        scene->state++;
    }
}

void AskWantsToLearn(EvolutionScene *scene)
{
    SetNickname(scene, 0);
    SetMoveName(scene, 1, scene->moveToLearn);
    PrintAndWait(scene, ENTRY_WANTS_TO_LEARN, 30);
}

void SayCannotLearn(EvolutionScene *scene)
{
    SetNickname(scene, 0);
    PrintAndWait(scene, ENTRY_CANNOT_LEARN, 30);
}

void AskForget(EvolutionScene *scene)
{
    PrintAndWait(scene, ENTRY_FORGET_QUESTION, 1);
}

void OpenForgetQuestion(EvolutionScene *scene)
{
    OpenYesNo(scene);
    scene->state = 21;
}

// The first choice, 0, is yes: the screen goes dark for the summary. Cancelling leads to the
// question whether to give the move up.
void AnswerForget(EvolutionScene *scene)
{
    const intptr_t answer = AnswerYesNo(scene, MENU_CANCELLED);
    if (answer == 0) {
        FadeToBlack(scene);
        scene->state = 22;
    } else if (answer == MENU_CANCELLED) {
        scene->state = 32;
    }
}

// Hands the screen to the summary. Screens are held black and the layers freed once the fade is
// over, since the summary sets up graphics of its own. If the arguments or the process could not
// be made, the state still moves on and RunSummary comes straight back.
void StartSummary(EvolutionScene *scene)
{
    if (!NoFade(scene)) {
        return;
    }
    ScreenWipe_SetMainMasterBrightness(-16);
    ScreenWipe_SetSubMasterBrightness(-16);
    EvolutionScene_FreeLayers(scene->bgConfig);
    SetAttribute(scene->oldPicture, CREATURE_SPRITE_HIDDEN, 1);
    SetAttribute(scene->newPicture, CREATURE_SPRITE_HIDDEN, 1);
    // The summary's own 3D state takes the VRAM managers over and frees
    // their memory as it ends: the bursts (long over) and the scene's
    // reservation go first, and the 3D state is made again after it.
    FreeParticles(scene);
    EvolutionScene_Free3D(scene);
    SummaryScreenArgs *args = scene->summaryArgs;
    if (args != nullptr) {
        args->creatures = scene->creature;
        args->options = const_cast<Options *>(scene->options);
        args->kind = SUMMARY_KIND_CREATURES;
        args->index = 0;
        args->count = 1;
        args->moveToLearn = scene->moveToLearn;
        args->mode = SUMMARY_MODE_LEARN_MOVE;
        args->recordedCry = nullptr;
        // Set before the summary runs, so a summary that ends without a choice reads as nothing to
        // forget.
        args->chosenSlot = kWithheldSlot;
        args->cancelled = 0;
        SummaryScreen_SetPages(args, kSummaryPages, sizeof kSummaryPages);
        scene->summary = Process_Create(&SummaryScreen_ProcessTemplate, args, scene->heapId);
    }
    scene->state = EVOLUTION_STATE_SUMMARY;
}

// Process_Run gives 0 while the summary is open, and the state repeats. Afterwards everything
// StartSummary gave up is built again: the 3D state first, then the layers, the message frame and
// the pictures, which have to load their graphics anew.
void RunSummary(EvolutionScene *scene)
{
    if (scene->summary != nullptr) {
        if (Process_Run(scene->summary) == 0) {
            return;
        }
        Process_Free(scene->summary);
        scene->summary = nullptr;
    }
    EvolutionScene_Remake3D(scene);
    EvolutionScene_InitGraphics(scene);
    EvolutionScene_DrawMessageFrame(scene);
    SetAttribute(scene->oldPicture, CREATURE_SPRITE_HIDDEN, 0);
    SetAttribute(scene->newPicture, CREATURE_SPRITE_HIDDEN, 0);
    for (CreatureSprite *picture : { scene->oldPicture, scene->newPicture }) {
        if (picture != nullptr) {
            CreatureSprite_RequestReload(picture);
        }
    }
    FadeInFromBlack(scene);
    WirelessIcon_Show();
    scene->state = 24;
}

// Lifts the full darkening StartSummary had set, so that the fade in from black can be seen, and
// waits for that fade before it reads the choice.
void TakeSummaryChoice(EvolutionScene *scene)
{
    ScreenWipe_ResetBrightness(0);
    ScreenWipe_ResetBrightness(1);
    if (!NoFade(scene)) {
        return;
    }
    // Without a summary, after leaving it, or with a slot past the four,
    // nothing is forgotten.
    const SummaryScreenArgs *args = scene->summaryArgs;
    const u32 slot = args != nullptr && args->cancelled == 0 ? args->chosenSlot : kWithheldSlot;
    if (slot >= kWithheldSlot) {
        scene->state = 32;
        return;
    }
    scene->slotToForget = static_cast<u8>(slot);
    scene->state = 25;
}

void SayOne(EvolutionScene *scene)
{
    PrintAndWait(scene, ENTRY_ONE, 30);
}

// The name is read from the slot now, because LearnInSlot overwrites that move a few states later.
void SayForgot(EvolutionScene *scene)
{
    SetNickname(scene, 0);
    SetMoveName(scene, 1,
        Creature_GetValue(scene->creature, CREATURE_VALUE_MOVE_1 + scene->slotToForget, nullptr));
    PrintAndWait(scene, ENTRY_FORGOT, 30);
}

void SayAnd(EvolutionScene *scene)
{
    PrintAndWait(scene, ENTRY_AND, 30);
}

void LearnInSlot(EvolutionScene *scene)
{
    SetNickname(scene, 0);
    SetMoveName(scene, 1, scene->moveToLearn);
    scene->printer = EvolutionScene_Print(scene, ENTRY_LEARNED_NEW);
    const u32 zero = 0;
    // The PP ups belong to the move being replaced; left in place, they would pass to the new one.
    Creature_SetValue(scene->creature, CREATURE_VALUE_PP_UPS_1 + scene->slotToForget, &zero);
    Creature_SetMoveInSlot(scene->creature, scene->moveToLearn, scene->slotToForget);
    scene->counter = 30;
    scene->state = 37;
}

// The only text here that names the move in slot 0, so it overwrites the nickname there; the
// handlers that follow set the nickname again.
void AskGiveUp(EvolutionScene *scene)
{
    SetMoveName(scene, 0, scene->moveToLearn);
    PrintAndWait(scene, ENTRY_GIVE_UP_QUESTION, 1);
}

void OpenGiveUpQuestion(EvolutionScene *scene)
{
    OpenYesNo(scene);
    scene->state = 35;
}

// Yes drops this move and goes back to look for the next one. Cancelling returns to the state that
// asks to learn it, so the two questions can alternate for as long as the player likes.
void AnswerGiveUp(EvolutionScene *scene)
{
    const intptr_t answer = AnswerYesNo(scene, 0);
    if (answer == 0) {
        SetNickname(scene, 0);
        SetMoveName(scene, 1, scene->moveToLearn);
        scene->printer = EvolutionScene_Print(scene, ENTRY_DID_NOT_LEARN);
        scene->counter = 30;
        scene->state = 36;
    } else if (answer == MENU_CANCELLED) {
        scene->state = 14;
    }
}

void WaitThenLearnNext(EvolutionScene *scene)
{
    if (PrinterDone(scene) && CountDown(scene)) {
        scene->state = EVOLUTION_STATE_LEARN;
    }
}

// Shared by a move learned into a free slot and one that replaced another. Both left the counter
// at 30, which WaitFanfare uses up after the fanfare before the next move is looked for.
void WaitLearned(EvolutionScene *scene)
{
    if (PrinterDone(scene)) {
        scene->state = 38;
    }
}

void WaitFanfare(EvolutionScene *scene)
{
    if (Sound_IsFanfarePlaying() == 0 && CountDown(scene)) {
        scene->state = EVOLUTION_STATE_LEARN;
    }
}

void FadeOut(EvolutionScene *scene)
{
    FadeToBlack(scene);
    scene->state = EVOLUTION_STATE_END;
}

// done is set after the method's last step, because RunTask removes the task on seeing it and no
// handler runs after that.
void Finish(EvolutionScene *scene)
{
    if (!NoFade(scene)) {
        return;
    }
    FreeParticles(scene);
    AfterEvolution(scene);
    scene->done = 1;
}

// Reached while the fade to white is still running. Once the screen is white the old picture is
// put back at full size, the new one hidden, the letterbox opened and the music stopped, and both
// fades then uncover the result.
void Stop(EvolutionScene *scene)
{
    if (!NoFade(scene)) {
        return;
    }
    SetScale(scene->oldPicture, 256);
    SetScale(scene->newPicture, 0);
    SetAttribute(scene->newPicture, CREATURE_SPRITE_HIDDEN, 1);
    StartFade(scene, EVOLUTION_FADE_NOT_MESSAGE, 0, 16, 0, kWhite);
    FadeAllPictures(scene, 16, 0, 0, kWhite);
    scene->letterbox = { 0, 0, 255, 160 };
    scene->flicker = 0;
    Sound_StopSequence(EVOLUTION_SCENE_MUSIC, 0);
    FreeParticles(scene);
    scene->state = 42;
}

void ShowOldAgain(EvolutionScene *scene)
{
    if (NoFade(scene)) {
        StartPictureShow(scene, 0);
        scene->state = 43;
    }
}

void SayStopped(EvolutionScene *scene)
{
    if (PictureShowDone(scene, scene->oldPicture)) {
        SetNickname(scene, 0);
        PrintAndWait(scene, ENTRY_STOPPED, 20);
    }
}

void FadeOutStopped(EvolutionScene *scene)
{
    if (PrinterDone(scene) && CountDown(scene)) {
        FadeToBlack(scene);
        scene->state = EVOLUTION_STATE_LAST;
    }
}

// Ends without AfterEvolution, and on this branch nothing is written to the creature, the records
// or the bag.
void FinishStopped(EvolutionScene *scene)
{
    if (NoFade(scene)) {
        scene->done = 1;
    }
}

// The index is the state number. Handlers set many states by plain number and others by adding
// one, so inserting or moving a row changes where they lead. The check below compares only the
// number of rows, not their order.
constexpr StateHandler kStates[] = {
    IntroWait,          // 0
    Begin,              // 1
    PrintFirstIntro,    // 2
    WaitFirstIntro,     // 3
    ShowOldPicture,     // 4
    WaitOldPicture,     // 5
    StartParticles,     // 6
    CloseLetterbox,     // 7
    Flicker,            // 8
    OpenLetterbox,      // 9
    ShowNewPicture,     // 10
    ChangeKind,         // 11
    NoteAndRename,      // 12
    TryLearn,           // 13
    AskWantsToLearn,    // 14
    WaitThenNext,       // 15
    SayCannotLearn,     // 16
    WaitThenNext,       // 17
    AskForget,          // 18
    WaitThenNext,       // 19
    OpenForgetQuestion, // 20
    AnswerForget,       // 21
    StartSummary,       // 22
    RunSummary,         // 23
    TakeSummaryChoice,  // 24
    SayOne,             // 25
    WaitThenNext,       // 26
    SayForgot,          // 27
    WaitThenNext,       // 28
    SayAnd,             // 29
    WaitThenNext,       // 30
    LearnInSlot,        // 31
    AskGiveUp,          // 32
    WaitThenNext,       // 33
    OpenGiveUpQuestion, // 34
    AnswerGiveUp,       // 35
    WaitThenLearnNext,  // 36
    WaitLearned,        // 37
    WaitFanfare,        // 38
    FadeOut,            // 39
    Finish,             // 40
    Stop,               // 41
    ShowOldAgain,       // 42
    SayStopped,         // 43
    FadeOutStopped,     // 44
    FinishStopped,      // 45
};
static_assert(sizeof kStates / sizeof kStates[0] == EVOLUTION_STATE_LAST + 1);

void RunStates(EvolutionScene *scene)
{
    StepFlicker(scene);
    // B counts during the flicker alone, and only if the flags allow it. Stop is called in this
    // same run but waits for the white fade, and StepFlicker keeps the pictures moving until Stop
    // clears the flicker.
    if ((scene->flags & EVOLUTION_SCENE_FLAG_MAY_STOP) != 0 && scene->state == EVOLUTION_STATE_FLICKER
        && (Input_NewKeys() & INPUT_KEY_B) != 0) {
        StartFade(scene, EVOLUTION_FADE_NOT_MESSAGE, 0, 0, 16, kWhite);
        scene->state = EVOLUTION_STATE_STOPPED;
    }
    if (scene->state <= EVOLUTION_STATE_LAST) {
        kStates[scene->state](scene);
    }
}

void RunTask(SysTask *task, void *data)
{
    auto *scene = static_cast<EvolutionScene *>(data);
    RunStates(scene);
    Sprite2D_SetupView();
    if (scene->pictures != nullptr) {
        CreatureSprite_DrawAll(scene->pictures);
    }
    EvolutionScene_DrawParticles();
    Render3D_RequestSwapBuffers(1, 0);
    if (scene->done != 0) {
        // Cleared before the task goes, so EvolutionScene_Free does not remove it a second time.
        scene->task = nullptr;
        SysTask_Remove(task);
    }
}

// Called for control codes in the text. Codes 1 and 2 give 1 for as long as an effect or the
// fanfare is playing, 3 to 5 start a sound and give 0, and other codes do nothing.
u8 PrinterCallback(TextPrinter *, u16 code)
{
    switch (code) {
    case 1:
        return Sound_IsAnyEffectPlaying() ? 1 : 0;
    case 2:
        return Sound_IsFanfarePlaying() != 0 ? 1 : 0;
    case 3:
        Sound_PlayFanfare(1156);
        break;
    case 4:
        Sound_PlayEffect(1510);
        break;
    case 5:
        Sound_PlayFanfare(1155);
        break;
    default:
        break;
    }
    return 0;
}

// The four kinds are freed by a loop of the same length in EvolutionScene_Free. If the palette
// data cannot be made, the pointer stays null and fades count as finished.
void CreatePalettes(EvolutionScene *scene)
{
    scene->paletteData = PaletteData_New(scene->heapId);
    if (scene->paletteData == nullptr) {
        return;
    }
    PaletteData_SetTransferAll(scene->paletteData, 1);
    for (u32 kind = 0; kind < 4; ++kind) {
        PaletteData_AllocBuffers(scene->paletteData, kind, kPaletteSizes[kind], scene->heapId);
    }
}

// The bank has to exist and hold data before a loader is made for it. Otherwise messages and
// stringTemplate stay null, so EvolutionScene_Print shows nothing and no question is opened.
void CreateTexts(EvolutionScene *scene)
{
    if (Archive_Exists(kMessageArchive) && EVOLUTION_SCENE_MESSAGE_BANK < Archive_GetMemberCountById(kMessageArchive)
        && Archive_GetMemberSizeById(kMessageArchive, EVOLUTION_SCENE_MESSAGE_BANK) != 0) {
        scene->messages = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, kMessageArchive, EVOLUTION_SCENE_MESSAGE_BANK,
            scene->heapId);
        scene->stringTemplate = StringTemplate_New(scene->heapId);
    } else {
        std::fprintf(stderr, "evolution: no texts; the scene shows no messages\n");
    }
    scene->text = String_New(EVOLUTION_SCENE_TEXT_LENGTH, scene->heapId);
}

// Needs both kinds and the heap set in the record. The archive stays open until the scene is
// freed, as StartPictureShow reads from it; without it both delays stay 0.
void ReadCryDelays(EvolutionScene *scene)
{
    if (!Archive_Exists(CREATURE_ANIM_ARCHIVE)) {
        return;
    }
    scene->spriteData = Archive_Open(CREATURE_ANIM_ARCHIVE, scene->heapId);
    if (scene->spriteData != nullptr) {
        CreatureAnim_GetKind(scene->spriteData, &scene->cryDelays[0], scene->oldKind, 1);
        CreatureAnim_GetKind(scene->spriteData, &scene->cryDelays[1], scene->newKind, 1);
    }
}

} // namespace

// Gives null for a missing creature, a kind of 0 or past the last, or a full heap;
// EvolutionScene_IsDone counts null as done. The creature, party, bag and save records are
// borrowed: the scene uses them until it ends, does not free them, and they have to outlive it.
EvolutionScene *EvolutionScene_New(Party *party, CreatureRecord *creature, u32 newKind, const Options *options,
    u32 contestPages, IndexProgress *indexProgress, Bag *bag, GameRecords *records, WatchSaveData *watchData,
    s32 method, u32 flags, u32 heapId)
{
    if (creature == nullptr || newKind == 0 || newKind > EVOLUTION_SCENE_LAST_KIND) {
        std::fprintf(stderr, "evolution: no scene for kind %u\n", newKind);
        return nullptr;
    }
    auto *scene = static_cast<EvolutionScene *>(Heap_AllocFromHead(heapId, sizeof(EvolutionScene)));
    if (scene == nullptr) {
        return nullptr;
    }
    // Later code tells what was made by testing pointers for null, so the record has to be zero
    // before the first part is built.
    std::memset(scene, 0, sizeof *scene);
    std::memset(PaletteRam_GetMainBg(), 0, PaletteRam_GetMainBgSize());
    std::memset(PaletteRam_GetSubBg(), 0, PaletteRam_GetSubBgSize());
    scene->party = party;
    scene->creature = creature;
    scene->oldKind = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr));
    scene->form = static_cast<u8>(Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr));
    scene->newKind = static_cast<u16>(newKind);
    scene->heapId = heapId;
    ReadCryDelays(scene);
    CreatePalettes(scene);
    scene->bgConfig = Bg_NewConfig(heapId);
    scene->window = Window_NewArray(heapId, 1);
    scene->options = options;
    scene->render3d = EvolutionScene_Init3D(heapId);
    EvolutionScene_ReserveVram(scene);
    EvolutionScene_InitGraphics(scene);
    EvolutionScene_DrawMessageFrame(scene);
    scene->pictures = Archive_Exists(CREATURE_SHADOW_ARCHIVE) ? CreatureSprite_NewManager(heapId) : nullptr;
    scene->animPlayer = CreatureSpriteAnim_NewPlayer(heapId, 1, 0);
    scene->counter = 2;
    CreateTexts(scene);
    scene->summaryArgs = static_cast<SummaryScreenArgs *>(Heap_AllocFromHead(heapId, sizeof(SummaryScreenArgs)));
    if (scene->summaryArgs != nullptr) {
        std::memset(scene->summaryArgs, 0, sizeof *scene->summaryArgs);
        scene->summaryArgs->contestPages = contestPages;
    }
    scene->indexProgress = indexProgress;
    scene->bag = bag;
    scene->records = records;
    scene->watchData = watchData;
    scene->method = method;
    scene->flags = flags;
    EvolutionScene_CreatePictures(scene);
    // The scene starts fully black and fades in while IntroWait and Begin run; the states after
    // them wait for this fade.
    StartFade(scene, EVOLUTION_FADE_EVERY_LINE, 1, 16, 0, kBlack);
    FadeAllPictures(scene, 16, 0, 0, kBlack);
    scene->arrowBlink = scene->paletteData != nullptr
        ? PaletteBlink_Start(scene->paletteData, 0, EVOLUTION_MESSAGE_PALETTE, heapId)
        : nullptr;
    if (scene->arrowBlink != nullptr) {
        PaletteBlink_SetMode(scene->arrowBlink, PALETTE_BLINK_REQUEST_PAUSE);
    }
    scene->task = SysTask_Create(RunTask, scene, 0);
    if (scene->task == nullptr) {
        // Nothing would ever step the scene: it is over before it began.
        scene->done = 1;
    }
    TextRender_SetCanSpeedUp(1);
    WirelessIcon_Show();
    return scene;
}

bool EvolutionScene_IsDone(const EvolutionScene *scene)
{
    return scene == nullptr || scene->done == 1;
}

// Releases whatever parts exist, so it can also end a scene that is not done, with a question or
// the summary still open. The parts come from the scene's heap; the creature and save data are
// left alone.
void EvolutionScene_Free(EvolutionScene *scene)
{
    if (scene == nullptr) {
        return;
    }
    ScreenWipe_SetMainMasterBrightness(-16);
    ScreenWipe_SetSubMasterBrightness(-16);
    // The callback and the task go first, so neither can run on parts that are freed below.
    VBlank_SetCallback(nullptr, nullptr);
    if (scene->task != nullptr) {
        SysTask_Remove(scene->task);
    }
    if (scene->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(scene->yesNo, scene->heapId);
    }
    if (scene->summary != nullptr) {
        Process_Free(scene->summary);
    }
    FreeParticles(scene);
    if (scene->window != nullptr) {
        if (Window_IsInUse(scene->window)) {
            Window_Remove(scene->window);
        }
        Window_FreeArray(scene->window, 1);
    }
    if (scene->paletteData != nullptr) {
        for (u32 kind = 0; kind < 4; ++kind) {
            PaletteData_FreeBuffers(scene->paletteData, kind);
        }
        PaletteData_Free(scene->paletteData);
    }
    if (scene->animPlayer != nullptr) {
        // The animation is stopped before the pictures it moves are freed, and its player is freed
        // after them.
        CreatureSpriteAnim_Stop(scene->animPlayer, 0);
    }
    if (scene->pictures != nullptr) {
        CreatureSprite_FreeManager(scene->pictures);
    }
    if (scene->animPlayer != nullptr) {
        CreatureSpriteAnim_FreePlayer(scene->animPlayer);
    }
    EvolutionScene_Free3D(scene);
    // The layers are freed through bgConfig, so that record itself is released later on.
    EvolutionScene_FreeLayers(scene->bgConfig);
    if (scene->messages != nullptr) {
        MessageLoader_Free(scene->messages);
    }
    if (scene->stringTemplate != nullptr) {
        StringTemplate_Free(scene->stringTemplate);
    }
    if (scene->text != nullptr) {
        String_Free(scene->text);
    }
    if (scene->summaryArgs != nullptr) {
        Heap_Free(scene->summaryArgs);
    }
    if (scene->arrowBlink != nullptr) {
        PaletteBlink_Free(scene->arrowBlink);
    }
    if (scene->bgConfig != nullptr) {
        Heap_Free(scene->bgConfig);
    }
    if (scene->spriteData != nullptr) {
        Archive_Close(scene->spriteData);
    }
    Heap_Free(scene);
    TextRender_SetCanSpeedUp(0);
}

// Formats the entry with the current template slots and starts its printer. The entry number is
// kept even when texts or window are absent; then TEXT_PRINTER_NONE is returned and nothing is
// drawn.
u8 EvolutionScene_Print(EvolutionScene *scene, u32 entry)
{
    scene->lastEntry = static_cast<u16>(entry);
    if (scene->messages == nullptr || scene->stringTemplate == nullptr || scene->text == nullptr
        || scene->window == nullptr || !Window_IsInUse(scene->window)) {
        return TEXT_PRINTER_NONE;
    }
    String *source = MessageLoader_GetNewString(scene->messages, entry);
    if (source == nullptr) {
        return TEXT_PRINTER_NONE;
    }
    StringTemplate_Format(scene->stringTemplate, scene->text, source);
    // The formatted copy is in scene->text, which all messages share, so the raw string is no
    // longer needed.
    String_Free(source);
    Window_FillColor(scene->window, 15);
    const u32 speed = scene->options != nullptr ? Options_GetTextFrameDelay(scene->options) : 1;
    return TextPrinter_Add(scene->window, 1, scene->text, 0, 0, speed, PrinterCallback);
}
