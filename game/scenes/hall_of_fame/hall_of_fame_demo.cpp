/*
 * Runs a staged presentation as a process: Init builds the heap, screens, sprites and beams, Main
 * calls one scene function per frame until it returns nonzero, and Exit takes everything down.
 * Scenes do little themselves. They start small timed effects in the demo's slots, each a task
 * with its own heap record, and move on once the slot is empty again. Window 0 cuts a moving hole
 * in the panel layer, through which the stage and the 3D show. A separate draw task submits the 3D
 * and updates the sprites, whichever scene is active.
 */
#include "game/scenes/hall_of_fame/hall_of_fame_demo.h"

#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"
#include "g3/g3_commands.h"
#include "g3/g3_engine.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_anim.h"
#include "game/data/creature/creature_picture.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/records/hall_of_fame.h"
#include "game/data/storage/party.h"
#include "game/data/trainers/trainer_sprite.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_picture_load.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/bg/window.h"
#include "game/scenes/hall_of_fame/hall_of_fame_lights.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/play_time.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "gx/gx_display.h"
#include "gx/gx_load.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// One heap serves the whole presentation, effect records included, and Exit destroys it at the
// end.
constexpr u32 kHeap = HALL_OF_FAME_HEAP;
constexpr u32 kHeapSize = 0x30000;
constexpr u32 kShownMax = 6;
constexpr u32 kSlots = 4;
constexpr u32 kTextLayer = 1;
constexpr u32 kPanelLayer = 2;
constexpr u32 kStageLayer = 3;
constexpr u32 kPictureBytes = CREATURE_PICTURE_OBJ_BYTES;
// Two animation frames lie back to back, so creature k starts at k * kCreatureVram and its second
// frame one picture later. The trainer's single picture follows the sixth creature.
constexpr u32 kCreatureVram = 2 * kPictureBytes;
constexpr u32 kTrainerVram = 6 * kCreatureVram;
// Sixteen colours of two bytes, one OBJ palette: creature k uses palette k and the trainer palette
// 6.
constexpr u32 kPaletteBytes = 32;
constexpr u32 kMainVram = 1;
// 1.0 in fixed point with 12 fraction bits; shifting right by 12 turns a value back into whole
// pixels.
constexpr s32 kOne = 4096;
constexpr u32 kColours = 0x10200;
constexpr u32 kFrontFace = 2;
constexpr u32 kTextSpeedInstant = TEXT_PRINTER_INSTANT_NO_COPY;
// Window 0 shows BG0, BG1, BG3, OBJ and effects; outside it everything.
constexpr u16 kWindowInside = 0x3B;
// Differs from the inside mask by bit 2 alone, which is the panel layer. The panel is therefore
// drawn everywhere except in the band, and moving the window moves the opening.
constexpr u16 kWindowOutside = 0x3F;
constexpr u32 kWindow0On = 1u << 13;
const VramBankTemplate kBanks = { GX_VRAM_B, 0, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_A,
    GX_VRAM_F | GX_VRAM_G };
const BgGraphicsModes kModes = { 1, 0, 0, 1 };

struct BeamStart {
    s16 x;
    s32 angle;
};
// Three pairs mirrored around x 0. In units of 4096 the angles are 20, 60, 40, 140, 120 and 160,
// so the two of a pair add up to 180.
constexpr BeamStart kBeams[] = { { -2925, 0x14000 }, { -1757, 0x3C000 }, { -586, 0x28000 }, { 586, 0x8C000 },
    { 1757, 0x78000 }, { 2925, 0xA0000 } };

struct LineUpPlace {
    s16 x;
    s16 y;
    s16 endX;
};
// Even places enter from the left at x -40, odd ones from the right at 296, and all travel 200
// pixels. They end 32 apart, except for the gap between 96 and 160, where the trainer stands at
// 128.
constexpr LineUpPlace kLineUp[kShownMax] = { { -40, 96, 160 }, { 296, 96, 96 }, { -40, 88, 192 },
    { 296, 88, 64 }, { -40, 80, 224 }, { 296, 80, 32 } };

// n values from start to end, the last exactly end; done after the n-th.
struct StepInterpolator {
    s32 current;
    s32 step;
    s32 end;
    s32 remaining;
    s32 done;
};

// The division drops its remainder, and the last value makes up for it: 0 to 10 in 4 steps gives
// 2, 4, 6, 10.
void StepInterpolator_Init(StepInterpolator *s, s32 start, s32 end, s32 n)
{
    // A count below 1 becomes 1, which avoids a division by zero and yields the end on the first
    // call.
    n = n < 1 ? 1 : n;
    *s = { start, (end - start) / n, end, n - 1, 0 };
}

// The call that returns the end also sets done, so a task can apply the final value first and test
// done afterwards. Further calls return the end again.
s32 StepInterpolator_Next(StepInterpolator *s)
{
    if (s->remaining > 0) {
        s->remaining--;
        s->current += s->step;
        return s->current;
    }
    s->done = 1;
    s->current = s->end;
    return s->end;
}

struct HallOfFameEffect;

// Init zeroes the whole record, and a null pointer in it means the thing was not made; drawing,
// printing and freeing test for that. The arrays of kShownMax are indexed by shown creature, not
// by party slot.
struct HallOfFameDemo {
    // Step inside the running scene. Main puts it back to 0 between scenes, so a scene can count
    // on entering at step 0.
    s32 sceneStep;
    u32 shown;
    s32 wait;
    const HallOfFameAppArgs *args;
    BgConfig *bg;
    Window window;
    bool windowAdded;
    SpriteList *list;
    SpriteRenderer renderer;
    Sprite *creatures[kShownMax];
    Sprite *trainer;
    // The extra entry, index 6, belongs to the trainer; the same holds for the palettes.
    ImageProxy images[kShownMax + 1];
    ImageProxy secondFrames[kShownMax];
    PaletteProxy palettes[kShownMax + 1];
    void *cellFile;
    void *animFile;
    CellBank *cells;
    AnimBank *anims;
    CreatureSpriteFrame motions[kShownMax][10];
    // Translates a shown index to a party slot, since eggs are left out of the show.
    u32 partySlot[kShownMax];
    u32 species[kShownMax];
    u32 form[kShownMax];
    // One decoded picture on its way to VRAM; the creature and trainer loaders take turns with it.
    u8 picture[kPictureBytes];
    Camera *camera;
    FixedVec3 cameraTarget;
    Render3DState *render3d;
    SysTask *drawTask;
    SysTask *lights;
    SysTask *confetti;
    HallOfFameEffect *slots[kSlots];
    StringTemplate *words;
    String *text;
    String *scratch;
    MessageLoader *texts;
    ArchiveHandle *motionArchive;
    u32 current;
};

// Every effect record starts with this head.
struct HallOfFameEffect {
    // Start of the allocation, because the head is the first member of its record. Freeing this
    // pointer frees the whole effect.
    HallOfFameEffect *self;
    HallOfFameEffect **slot;
    SysTask *task;
    // Set from EndEffect until FreeEffect has run; task is null during that time.
    SysTask *endTask;
    HallOfFameDemo *demo;
};

Party *PartyOf(const HallOfFameDemo *demo)
{
    return static_cast<Party *>(demo->args->party);
}

CreatureRecord *ShownCreature(const HallOfFameDemo *demo, u32 k)
{
    return Party_GetCreature(PartyOf(demo), demo->partySlot[k]);
}

// Runs once as the clean-up task and removes itself. The slot is cleared only if it still points
// at this effect, so another effect entered there in the meantime keeps its place.
void FreeEffect(SysTask *task, void *data)
{
    auto *effect = static_cast<HallOfFameEffect *>(data);
    if (effect->slot != nullptr && *effect->slot == effect) {
        *effect->slot = nullptr;
    }
    SysTask_Remove(task);
    Heap_Free(effect->self);
}

// The slot frees at the end of the frame: a scene sees it free a frame later.
void EndEffect(HallOfFameEffect *effect)
{
    // Effects call this from inside their own task, so the task is taken off the list here while
    // the record lives on: the clean-up task still needs its slot and self pointers.
    SysTask_Remove(effect->task);
    effect->task = nullptr;
    effect->endTask = SysTask_CreateOnVBlankList(FreeEffect, effect, 0);
    if (effect->endTask == nullptr) {
        // Without its clean-up task the effect frees at once.
        *effect->slot = nullptr;
        Heap_Free(effect->self);
    }
}

// Record must begin with its HallOfFameEffect head, because the clean-up code frees through
// head.self. The slot should be free on entry: it is overwritten without a test, and StopEffects
// finds effects through the slots alone. On failure the result is null and the slot is left as it
// was, so a scene waiting for an empty slot just moves on.
template <typename Record>
Record *StartEffect(HallOfFameDemo *demo, u32 slot, SysTaskFunc run, bool onVBlank, u32 priority)
{
    auto *record = static_cast<Record *>(Heap_AllocFromHead(kHeap, sizeof(Record)));
    if (record == nullptr) {
        return nullptr;
    }
    // The zeros are the starting state the tasks rely on: Motion has not cried, TextPanel is at
    // step 0 without a wait, TextScroll is in phase 0 and LineUp has started nobody.
    std::memset(static_cast<void *>(record), 0, sizeof(Record));
    HallOfFameEffect &head = record->head;
    head.self = &head;
    head.slot = &demo->slots[slot];
    head.demo = demo;
    head.task = onVBlank ? SysTask_CreateOnIrqList(run, record, priority) : SysTask_Create(run, record, priority);
    if (head.task == nullptr) {
        Heap_Free(record);
        return nullptr;
    }
    demo->slots[slot] = &head;
    return record;
}

// Used at teardown, when an effect may still be running or may be waiting for its clean-up.
// Whichever task exists is removed before the record is freed, since a task left on a list would
// go on using freed memory.
void StopEffects(HallOfFameDemo *demo)
{
    for (HallOfFameEffect *&effect : demo->slots) {
        if (effect == nullptr) {
            continue;
        }
        for (SysTask *task : { effect->task, effect->endTask }) {
            if (task != nullptr) {
                SysTask_Remove(task);
            }
        }
        Heap_Free(effect->self);
        effect = nullptr;
    }
}

// Sprite moves.
struct SpriteMove {
    HallOfFameEffect head;
    Sprite *sprite;
    StepInterpolator x;
    StepInterpolator y;
};

// Moves in whole pixels, so the remainder falls on the last run: 192 to 72 in 28 steps goes down
// by 4 at a time to 84 and then lands on 72. The x interpolator alone decides the end, which works
// because both axes get the same step count. With a null sprite the effect still takes its full
// time, and the scene keeps its rhythm.
void SpriteMoveTask(SysTask *, void *data)
{
    auto *move = static_cast<SpriteMove *>(data);
    const FixedVec3 at { StepInterpolator_Next(&move->x) * kOne, StepInterpolator_Next(&move->y) * kOne, 0 };
    if (move->sprite != nullptr) {
        Sprite_SetPosition(move->sprite, &at);
    }
    if (move->x.done != 0) {
        EndEffect(&move->head);
    }
}

void StartSpriteMove(HallOfFameDemo *demo, u32 slot, Sprite *sprite, s32 x0, s32 y0, s32 x1, s32 y1, s32 steps)
{
    auto *move = StartEffect<SpriteMove>(demo, slot, SpriteMoveTask, true, 0);
    if (move == nullptr) {
        return;
    }
    move->sprite = sprite;
    StepInterpolator_Init(&move->x, x0, x1, steps);
    StepInterpolator_Init(&move->y, y0, y1, steps);
    // Sprites are hidden when made. The position is set before the draw flag, so the sprite first
    // appears at its starting point.
    if (sprite != nullptr) {
        const FixedVec3 at { x0 * kOne, y0 * kOne, 0 };
        Sprite_SetPosition(sprite, &at);
        Sprite_SetDrawFlag(sprite, 1);
    }
}

// Window 0 bands: edges {left, right, top, bottom}; the moving ones come
// from the interpolators, offset by their spans.
struct WindowBand {
    HallOfFameEffect head;
    s32 edges[4];
    s32 moving[2];  // edge indices, -1 none
    s32 span[2];    // added to the first edge for the second (moving[1] = -1)
    StepInterpolator values[2];
};

// The registers hold each edge in eight bits, so off-screen values are limited first. Left 200 and
// right 296 become 200 and 255, and top -144 and bottom 0 become 0 and 0. A band that starts past
// the far edge, such as 300 to 396, collapses to 0 and 0.
void SetWindow0(s32 left, s32 right, s32 top, s32 bottom)
{
    auto limit = [](s32 &first, s32 &second, s32 last) {
        first = first < 0 ? 0 : first;
        second = second < 0 ? 0 : second;
        if (first > last) {
            first = 0;
            second = 0;
        }
        second = second > last ? last : second;
    };
    limit(left, right, 255);
    limit(top, bottom, 191);
    EngineRegisters &e = DisplayRegisters.main;
    e.win0h = static_cast<u16>(left << 8 | right);
    e.win0v = static_cast<u16>(top << 8 | bottom);
}

// Works in fixed point, unlike the sprite moves, so a band can advance by fractions of a pixel:
// -96 to 24 in 28 steps is about 4.3 pixels per run.
void WindowBandTask(SysTask *, void *data)
{
    auto *band = static_cast<WindowBand *>(data);
    // Starts from the fixed edges and overwrites the moving ones in this copy; the record itself
    // keeps only what the start function wrote.
    s32 e[4] = { band->edges[0], band->edges[1], band->edges[2], band->edges[3] };
    bool done = false;
    if (band->moving[1] < 0) {
        // One value moves a pair of edges that keep their span.
        const s32 v = StepInterpolator_Next(&band->values[0]) >> 12;
        e[band->moving[0]] = v;
        e[band->moving[0] + 1] = v + band->span[0];
        done = band->values[0].done != 0;
    } else {
        for (u32 i = 0; i < 2; ++i) {
            e[band->moving[i]] = StepInterpolator_Next(&band->values[i]) >> 12;
            // Either value reaching its end finishes the band. StartSplitBand gives both the same
            // step count, so they arrive together.
            done = done || band->values[i].done != 0;
        }
    }
    SetWindow0(e[0], e[1], e[2], e[3]);
    if (done) {
        EndEffect(&band->head);
    }
}

// edge 0: left and right move together (span), 2: top and bottom.
void StartBand(HallOfFameDemo *demo, u32 slot, u32 firstEdge, s32 from, s32 to, s32 span, s32 fixedA, s32 fixedB,
    s32 steps)
{
    auto *band = StartEffect<WindowBand>(demo, slot, WindowBandTask, true, 1);
    if (band == nullptr) {
        return;
    }
    // The pair that stays put. With firstEdge 0 the sides move and fixedA and fixedB are top and
    // bottom; with firstEdge 2 they are left and right.
    const u32 other = firstEdge == 0 ? 2 : 0;
    band->edges[other] = fixedA;
    band->edges[other + 1] = fixedB;
    band->moving[0] = static_cast<s32>(firstEdge);
    // Selects the single-value mode of WindowBandTask, where the second edge is the first plus the
    // span.
    band->moving[1] = -1;
    band->span[0] = span;
    StepInterpolator_Init(&band->values[0], from * kOne, to * kOne, steps);
}

// Both edges of a side move on their own.
void StartSplitBand(HallOfFameDemo *demo, u32 slot, u32 firstEdge, s32 from0, s32 to0, s32 from1, s32 to1,
    s32 fixedA, s32 fixedB, s32 steps)
{
    auto *band = StartEffect<WindowBand>(demo, slot, WindowBandTask, true, 1);
    if (band == nullptr) {
        return;
    }
    const u32 other = firstEdge == 0 ? 2 : 0;
    band->edges[other] = fixedA;
    band->edges[other + 1] = fixedB;
    band->moving[0] = static_cast<s32>(firstEdge);
    // A valid index here, instead of -1, makes the task step two independent values.
    band->moving[1] = static_cast<s32>(firstEdge + 1);
    StepInterpolator_Init(&band->values[0], from0 * kOne, to0 * kOne, steps);
    StepInterpolator_Init(&band->values[1], from1 * kOne, to1 * kOne, steps);
}

// The motion and the cry.
struct Motion {
    HallOfFameEffect head;
    Sprite *sprite;
    CreatureSpriteFramePlayer player;
    const ImageProxy *frames[2];
    u32 species;
    u32 form;
    bool cried;
};

// Plays the cry on the first run, then lets the frame player choose the picture. Results 0 and 1
// select an image, any other non-negative result keeps the current one, and a negative result ends
// the effect.
void MotionTask(SysTask *, void *data)
{
    auto *motion = static_cast<Motion *>(data);
    if (!motion->cried) {
        motion->cried = true;
        Sound_PlayCreatureCry(motion->species, motion->form);
    }
    const s32 frame = CreatureSprite_StepFramePlayer(&motion->player);
    if (frame < 0) {
        EndEffect(&motion->head);
        return;
    }
    if ((frame == 0 || frame == 1) && motion->sprite != nullptr) {
        Sprite_SetImageProxy(motion->sprite, motion->frames[frame]);
    }
}

void StartMotion(HallOfFameDemo *demo, u32 slot, u32 c)
{
    auto *motion = StartEffect<Motion>(demo, slot, MotionTask, false, 0);
    if (motion == nullptr) {
        return;
    }
    motion->sprite = demo->creatures[c];
    CreatureSprite_InitFramePlayer(&motion->player, demo->motions[c]);
    // These point into the demo record instead of copying from it, so the effect must be gone
    // before the demo is freed. StopEffects in FreeDemo sees to that.
    motion->frames[0] = &demo->images[c];
    motion->frames[1] = &demo->secondFrames[c];
    motion->species = demo->species[c];
    motion->form = demo->form[c];
}

// Printing a text: each line centred in its column.
void PrintCentred(HallOfFameDemo *demo, const String *text, u32 column, u32 width, u32 y)
{
    if (!demo->windowAdded || text == nullptr || demo->scratch == nullptr) {
        return;
    }
    const u32 lines = String_CountLines(text);
    for (u32 n = 0; n < lines; ++n) {
        String_CopyLine(demo->scratch, text, n);
        const s32 w = Font_GetStringWidth(0, demo->scratch, 0);
        // Half of the spare width goes to the left: a 100 pixel line in the 136 pixel column at
        // 120 starts at 120 + 18 = 138. A line wider than its column sticks out on both sides, and
        // the limit at 0 below keeps it from starting left of the window.
        const s32 x = static_cast<s32>(column) + (static_cast<s32>(width) - w) / 2;
        // Lines are 16 pixels apart. The callers follow up with LoadWindowPixels, so several
        // prints are sent to VRAM in one go.
        TextPrinter_AddWithColors(&demo->window, 0, demo->scratch, x < 0 ? 0 : static_cast<u32>(x), y + 16 * n,
            kTextSpeedInstant, kColours, nullptr);
    }
}

// Entry of bank 351 formatted with the template's slots.
void PrintEntry(HallOfFameDemo *demo, u32 entry, u32 column, u32 width, u32 y)
{
    if (demo->texts == nullptr || demo->words == nullptr || demo->text == nullptr) {
        return;
    }
    String *source = MessageLoader_GetNewString(demo->texts, entry);
    if (source == nullptr) {
        return;
    }
    // The output buffer demo->text is shared. The nickname that TextPanelTask puts there has to be
    // printed before the next PrintEntry overwrites it.
    StringTemplate_Format(demo->words, demo->text, source);
    String_Free(source);
    PrintCentred(demo, demo->text, column, width, y);
}

void LoadWindowPixels(HallOfFameDemo *demo)
{
    if (demo->windowAdded) {
        Window_LoadPixels(&demo->window);
    }
}

struct TextPanel {
    HallOfFameEffect head;
    u32 c;
    u32 step;
    s32 wait;
};

// Brings up the text in three parts with 20 idle runs between them. The switch uses the step's old
// value while step++ moves on, so each part is printed once; the run after the third part ends the
// effect.
void TextPanelTask(SysTask *, void *data)
{
    auto *panel = static_cast<TextPanel *>(data);
    if (panel->wait > 0) {
        panel->wait--;
        return;
    }
    HallOfFameDemo *demo = panel->head.demo;
    // The text takes the side the picture band leaves free. The band of an even creature ends at x
    // 120, where its text column begins; that of an odd one begins at 136, where the column from 0
    // ends.
    const u32 column = panel->c % 2 == 0 ? 120 : 0;
    CreatureRecord *creature = ShownCreature(demo, panel->c);
    StringTemplate *words = demo->words;
    switch (panel->step++) {
    case 0:
        PrintEntry(demo, 0, column, 136, 16);
        LoadWindowPixels(demo);
        panel->wait = 20;
        return;
    case 1:
        if (words != nullptr && demo->text != nullptr) {
            // Empties the slots so that words from the previous creature or entry cannot turn up
            // in this text.
            StringTemplate_ClearAllSlots(words);
            Creature_GetValue(creature, CREATURE_VALUE_NICKNAME, demo->text);
            PrintCentred(demo, demo->text, column, 136, 48);
            StringTemplate_SetSpeciesName(words, 0, Creature_GetBoxForm(creature));
            StringTemplate_SetNumber(words, 1, static_cast<s32>(Creature_CalcLevel(creature)), 3,
                NUMBER_FILL_LEFT_ALIGN, 1);
            const u32 gender = Creature_GetGender(creature);
            // Gender 0 prints entry 1, gender 1 entry 2, and any other value entry 3.
            PrintEntry(demo, gender == 0 ? 1 : gender == 1 ? 2 : 3, column, 136, 64);
        }
        LoadWindowPixels(demo);
        panel->wait = 20;
        return;
    case 2: {
        if (words != nullptr) {
            StringTemplate_ClearAllSlots(words);
            StringTemplate_SetOriginalTrainerName(words, 0, Creature_GetBoxForm(creature));
            PrintEntry(demo, 4, column, 136, 96);
            const u32 kind = HallOfFameDemo_GetMetKind(creature, static_cast<const TrainerInfo *>(demo->args->trainerInfo));
            StringTemplate_ClearAllSlots(words);
            // Kinds 0 and 1 are the ones given a location name, in slot 0. The trainer name that
            // entry 4 had in that slot was cleared just before, so the other kinds go out with
            // empty slots.
            if (kind <= 1) {
                StringTemplate_SetMetLocationName(words, 0,
                    Creature_GetValue(creature, CREATURE_VALUE_MET_LOCATION, nullptr));
            }
            // Kinds 0 to 6 select entries 5 to 11.
            PrintEntry(demo, 5 + kind, column, 136, 112);
        }
        LoadWindowPixels(demo);
        return;
    }
    default:
        EndEffect(&panel->head);
    }
}

void StartTextPanel(HallOfFameDemo *demo, u32 slot, u32 c)
{
    if (auto *panel = StartEffect<TextPanel>(demo, slot, TextPanelTask, false, 0)) {
        panel->c = c;
    }
}

struct TextScroll {
    HallOfFameEffect head;
    StepInterpolator y;
    u32 phase;
};

// Scrolls the text out in 28 runs, then clears it and rewinds the layer in one further run each.
// The layer is 512 pixels tall and the text window fills only its top 192, so an offset of 256
// shows blank rows.
void TextScrollTask(SysTask *, void *data)
{
    auto *scroll = static_cast<TextScroll *>(data);
    HallOfFameDemo *demo = scroll->head.demo;
    if (scroll->phase == 0) {
        Bg_SetOffset(demo->bg, kTextLayer, BG_OP_SET_Y, StepInterpolator_Next(&scroll->y) >> 12);
        if (scroll->y.done != 0) {
            scroll->phase = 1;
        }
        return;
    }
    // The pixels are cleared while the text is still scrolled away. The offset returns to 0 one
    // run later, so the old text does not slide back into view first.
    if (scroll->phase == 1) {
        if (demo->windowAdded) {
            Window_FillColor(&demo->window, 0);
            Window_LoadPixels(&demo->window);
        }
        scroll->phase = 2;
        return;
    }
    Bg_SetOffset(demo->bg, kTextLayer, BG_OP_SET_Y, 0);
    EndEffect(&scroll->head);
}

void StartTextScroll(HallOfFameDemo *demo, u32 slot)
{
    if (auto *scroll = StartEffect<TextScroll>(demo, slot, TextScrollTask, true, 0)) {
        StepInterpolator_Init(&scroll->y, 0, 256 * kOne, 28);
    }
}

struct LineUp {
    HallOfFameEffect head;
    u32 started;
    s32 wait;
    StepInterpolator x[kShownMax];
    bool moving[kShownMax];
};

// Starts a sprite every fifth run and moves it for eight, so neighbours overlap in time. A sprite
// already takes its first step in the run that starts it: 200 pixels in 8 steps are 25 each, which
// brings the first one from -40 to -15.
void LineUpTask(SysTask *, void *data)
{
    auto *line = static_cast<LineUp *>(data);
    HallOfFameDemo *demo = line->head.demo;
    if (line->started < kShownMax) {
        if (line->wait > 0) {
            line->wait--;
        } else {
            // Counts through all six places even when fewer creatures are shown; an unused place
            // only takes up its time.
            const u32 k = line->started++;
            if (k < demo->shown) {
                StepInterpolator_Init(&line->x[k], kLineUp[k].x, kLineUp[k].endX, 8);
                line->moving[k] = true;
                if (Sprite *sprite = demo->creatures[k]) {
                    const FixedVec3 at { kLineUp[k].x * kOne, kLineUp[k].y * kOne, 0 };
                    Sprite_SetPosition(sprite, &at);
                    Sprite_SetDrawFlag(sprite, 1);
                }
            }
            line->wait = 4;
        }
    }
    for (u32 k = 0; k < demo->shown; ++k) {
        if (!line->moving[k] || line->x[k].done != 0) {
            continue;
        }
        const s32 x = StepInterpolator_Next(&line->x[k]);
        if (Sprite *sprite = demo->creatures[k]) {
            const FixedVec3 at { x * kOne, kLineUp[k].y * kOne, 0 };
            Sprite_SetPosition(sprite, &at);
        }
    }
    // The test for 0 comes first, because shown - 1 is unsigned and would wrap to a huge index.
    // The last shown sprite is also the last to start, so its arrival means that all have arrived.
    const bool lastDone = demo->shown == 0 || line->x[demo->shown - 1].done != 0;
    if (line->started >= kShownMax && lastDone) {
        EndEffect(&line->head);
    }
}

void PrintPlayerText(HallOfFameDemo *demo)
{
    StringTemplate *words = demo->words;
    if (words == nullptr) {
        return;
    }
    const auto *trainer = static_cast<const TrainerInfo *>(demo->args->trainerInfo);
    const auto *playTime = static_cast<const PlayTime *>(demo->args->playTime);
    StringTemplate_ClearAllSlots(words);
    // This line at y 4 and the one at y 172 lie above and below the window band, which covers y 24
    // to 168 by now.
    PrintEntry(demo, 12, 0, 256, 4);
    // Slots 0 to 3 hold the name, the number, the hours and the minutes for entry 13. Five digits
    // with leading zeros fit any 16-bit number, so 42 reads 00042, and 7 minutes read 07.
    StringTemplate_SetPlayerName(words, 0, trainer);
    StringTemplate_SetNumber(words, 1, static_cast<s32>(TrainerInfo_GetPublicId(trainer) & 0xFFFF), 5,
        NUMBER_FILL_ZEROS, 1);
    StringTemplate_SetNumber(words, 2, static_cast<s32>(PlayTime_GetHours(playTime)), 3, NUMBER_FILL_LEFT_ALIGN, 1);
    StringTemplate_SetNumber(words, 3, static_cast<s32>(PlayTime_GetMinutes(playTime)), 2, NUMBER_FILL_ZEROS, 1);
    PrintEntry(demo, 13, 0, 256, 172);
    LoadWindowPixels(demo);
}

bool SlotFree(const HallOfFameDemo *demo, u32 slot)
{
    return demo->slots[slot] == nullptr;
}

// A wait set by a step idles that many frames before the next step.
bool Waiting(HallOfFameDemo *demo)
{
    if (demo->wait != 0) {
        demo->wait--;
        return true;
    }
    return false;
}

s32 SceneFadeIn(HallOfFameDemo *demo)
{
    // The step makes sure the wipe is started once; later calls only ask whether it has finished.
    if (demo->sceneStep == 0) {
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
            SCREEN_WIPE_BLACK, 16, 1, kHeap);
        demo->sceneStep = 1;
    }
    return ScreenWipe_IsDone() ? 1 : 0;
}

// Goes through steps 1 to 6 once for each shown creature. For an even one the sprite moves left
// from 192 to 72 while the band comes in from the left and stops at 24 to 120, with the sprite at
// its middle. For an odd one the sides are swapped: the sprite stops at 184 and the band at 136 to
// 232.
s32 SceneCreatures(HallOfFameDemo *demo)
{
    if (Waiting(demo)) {
        return 0;
    }
    const u32 c = demo->current;
    const bool even = c % 2 == 0;
    switch (demo->sceneStep) {
    case 0:
        demo->current = 0;
        // With nobody to show, the scene ends on this first call and Main goes on to the trainer.
        if (demo->shown == 0) {
            return 1;
        }
        [[fallthrough]];
    case 1:
        StartSpriteMove(demo, 0, demo->creatures[demo->current], even ? 192 : 64, 96, even ? 72 : 184, 96, 28);
        StartBand(demo, 1, 0, even ? -96 : 352, even ? 24 : 136, 96, 32, 160, 28);
        demo->sceneStep = 2;
        return 0;
    case 2:
        // The band in slot 1 was started together with the sprite move and has the same 28 steps,
        // so one slot is enough to watch.
        if (SlotFree(demo, 0)) {
            demo->wait = 20;
            demo->sceneStep = 3;
        }
        return 0;
    case 3:
        StartMotion(demo, 0, c);
        StartTextPanel(demo, 1, c);
        demo->sceneStep = 4;
        return 0;
    case 4:
        if (SlotFree(demo, 0) && SlotFree(demo, 1)) {
            demo->wait = 30;
            demo->sceneStep = 5;
        }
        return 0;
    case 5:
        StartTextScroll(demo, 0);
        // The band leaves upwards. Its top goes from 32 to -160 and its bottom stays 128 lower,
        // ending at -32, so the opening closes at the top of the screen while the text scrolls the
        // same way.
        StartBand(demo, 1, 2, 32, -160, 128, even ? 24 : 136, even ? 120 : 232, 28);
        demo->sceneStep = 6;
        return 0;
    default:
        // The scroll needs two more runs than the band for its clearing and rewinding, so waiting
        // for slot 0 covers both effects. The creature stays visible until then.
        if (!SlotFree(demo, 0)) {
            return 0;
        }
        if (Sprite *sprite = demo->creatures[c]) {
            Sprite_SetDrawFlag(sprite, 0);
        }
        demo->current = c + 1;
        if (demo->current >= demo->shown) {
            return 1;
        }
        demo->wait = 30;
        // Returns to step 1 and not to 0, since step 0 would set current back to the first
        // creature.
        demo->sceneStep = 1;
        return 0;
    }
}

s32 SceneTrainer(HallOfFameDemo *demo)
{
    if (Waiting(demo)) {
        return 0;
    }
    switch (demo->sceneStep) {
    case 0:
        // Puts another tilemap on the stage layer; the tiles and colours that SetUpDisplay loaded
        // stay in use.
        if (Archive_Exists(HALL_OF_FAME_DEMO_ARCHIVE)) {
            Graphics_LoadBgTilemap(HALL_OF_FAME_DEMO_ARCHIVE, 1, demo->bg, kStageLayer, 0, 0, 1, kHeap);
        }
        demo->sceneStep = 1;
        return 0;
    case 1:
        // The trainer rises from y 232, below the screen, to 104, while the band comes down from
        // above and stops at y 24 to 168. The band's sides, 88 and 168, are centred on the
        // trainer's x of 128.
        StartSpriteMove(demo, 0, demo->trainer, 128, 232, 128, 104, 28);
        StartBand(demo, 1, 2, -144, 24, 144, 88, 168, 28);
        demo->sceneStep = 2;
        return 0;
    case 2:
        if (SlotFree(demo, 0) && SlotFree(demo, 1)) {
            demo->wait = 20;
            demo->sceneStep = 3;
        }
        return 0;
    case 3:
        // Widens the band to the screen's sides in 12 runs while the height stays the same. This
        // makes room for the line-up, which reaches from x 32 to 224.
        StartSplitBand(demo, 0, 0, 88, 0, 168, 255, 24, 168, 12);
        demo->sceneStep = 4;
        return 0;
    case 4:
        if (SlotFree(demo, 0)) {
            PrintPlayerText(demo);
            demo->wait = 20;
            demo->sceneStep = 5;
        }
        return 0;
    case 5:
        StartEffect<LineUp>(demo, 0, LineUpTask, false, 0);
        demo->sceneStep = 6;
        return 0;
    case 6:
        if (SlotFree(demo, 0)) {
            demo->wait = 20;
            demo->sceneStep = 7;
        }
        return 0;
    case 7:
        HallOfFameConfetti_Start(demo->confetti);
        demo->sceneStep = 8;
        return 0;
    default:
        // The scene stays here, without a time limit, until A or B is newly pressed.
        return (Input_GetState()->newKeys & (INPUT_KEY_A | INPUT_KEY_B)) != 0 ? 1 : 0;
    }
}

s32 SceneClose(HallOfFameDemo *demo)
{
    if (demo->sceneStep == 0) {
        // The top edge goes down from 24 to 96 and the bottom edge up from 168 to 96, so the band
        // shuts at the middle of the screen.
        StartSplitBand(demo, 0, 2, 24, 96, 168, 96, 0, 255, 24);
        demo->sceneStep = 1;
        return 0;
    }
    return SlotFree(demo, 0) ? 1 : 0;
}

s32 SceneFadeOut(HallOfFameDemo *demo)
{
    if (demo->sceneStep == 0) {
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
            SCREEN_WIPE_BLACK, 2, 1, kHeap);
        Sound_StartBgmFadeOut(0, 30);
        demo->sceneStep = 1;
        return 0;
    }
    // Picture and music fade separately, and the slower of the two decides when the presentation
    // ends.
    return ScreenWipe_IsDone() && Sound_GetFadeCounter() == 0 ? 1 : 0;
}

using Scene = s32 (*)(HallOfFameDemo *demo);
// Main uses its sub-state as the index, so the order here is the running order.
constexpr Scene kScenes[] = { SceneFadeIn, SceneCreatures, SceneTrainer, SceneClose, SceneFadeOut };
constexpr u32 kSceneCount = sizeof kScenes / sizeof kScenes[0];

void DrawFrame(SysTask *, void *data)
{
    auto *demo = static_cast<HallOfFameDemo *>(data);
    // While the geometry engine is still busy the whole run is skipped, including the sprite
    // update below. The screen keeps its last image, and the next run catches up.
    if (GX_IsGeometryBusy() != 0) {
        return;
    }
    GX_Reset3dEngine();
    Camera_UpdateActive();
    HallOfFameLights_Draw(demo->lights);
    HallOfFameConfetti_Draw(demo->confetti);
    // Comes after the last polygons of the frame, as the swap is what hands them over for display.
    GX_SwapBuffers(1, 0);
    if (demo->list != nullptr) {
        SpriteList_Update(demo->list);
    }
    GlobalOam_ApplyAll();
}

void Setup3d()
{
    Render3D_ApplySetup({ .bg0Priority = 2, .shading = 1 });
}

void SetUpDisplay(HallOfFameDemo *demo)
{
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    demo->bg = Bg_NewConfig(kHeap);
    BgConfig *bg = demo->bg;
    if (bg == nullptr) {
        return;
    }
    BgTemplate text {};
    text.bufferSize = 4096;
    text.screenSize = BG_SCREEN_SIZE_32x64;
    // A 32x64 map takes 4096 bytes, which is two 2 KB screen blocks, 28 and 29. That is why the
    // two maps below go to 30 and 31.
    text.screenBase = 28;
    text.charBase = 4;
    text.priority = 0;
    Bg_InitLayer(bg, kTextLayer, &text, BG_TYPE_TEXT);
    // Blanks tile 0, which the cleared tilemap shows wherever the window has no cells. The
    // window's own tiles start at 1 and leave it alone.
    Bg_ClearTilesRange(kTextLayer, 32, 0, kHeap);
    Bg_ClearTilemap(bg, kTextLayer);
    Window_Add(bg, &demo->window, kTextLayer, 0, 0, 32, 24, 1, 1);
    demo->windowAdded = true;
    Window_FillColor(&demo->window, 0);
    Window_PutAndCopy(&demo->window);
    Bg_CopyTilemapToVram(bg, kTextLayer);
    for (u32 layer : { kPanelLayer, kStageLayer }) {
        BgTemplate t {};
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = layer == kPanelLayer ? 30 : 31;
        // Both layers read the same tiles, so loading them once, for the stage layer, also serves
        // the panel.
        t.charBase = 6;
        t.priority = layer == kPanelLayer ? 1 : 3;
        Bg_InitLayer(bg, layer, &t, BG_TYPE_TEXT);
    }
    constexpr u32 kArchive = HALL_OF_FAME_DEMO_ARCHIVE;
    if (Archive_Exists(kArchive)) {
        Graphics_LoadBgTiles(kArchive, 3, bg, kStageLayer, 0, 0, 1, kHeap);
        Graphics_LoadBgTilemap(kArchive, 0, bg, kStageLayer, 0, 0, 1, kHeap);
        Graphics_LoadPalette(kArchive, 4, GRAPHICS_PALETTE_MAIN_BG, 0, 96, kHeap);
        Graphics_LoadBgTilemap(kArchive, 2, bg, kPanelLayer, 0, 0, 1, kHeap);
    }
    EngineRegisters &e = DisplayRegisters.main;
    e.win0h = 0;
    e.win0v = 0;
    // The low six bits are window 0's mask here and the outside mask in winout. The other bits of
    // both registers are kept.
    e.winin = static_cast<u16>((e.winin & ~0x3Fu) | kWindowInside);
    e.winout = static_cast<u16>((e.winout & ~0x3Fu) | kWindowOutside);
    e.dispcnt |= kWindow0On;
    demo->render3d = Render3D_New(kHeap, 1, 1, 1, 2, Setup3d);
    // Only translucent 3D blends, over the stage and the sprites.
    GX_SetBlendAlpha(&e.blend, 0, DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ, 0, 0);
    demo->camera = Camera_New(kHeap);
    if (demo->camera != nullptr) {
        const CameraAngle angles {};
        Camera_InitWithTarget(&demo->cameraTarget, 20'480, &angles, 4'004, CAMERA_PERSPECTIVE, 1, demo->camera);
        const FixedVec3 up { 0, kOne, 0 };
        Camera_SetUp(&up, demo->camera);
        Camera_SetActive(demo->camera);
        Camera_SetClipPlanes(kOne, 500 * kOne, demo->camera);
    }
    Display_ShowMainLayers(DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 1);
}

// Loads the image and palette for one index and makes a hidden sprite from them. The result is
// null when the list, the cell data or the image's VRAM place is missing; the code that uses the
// sprites tests for null and carries on.
Sprite *AddSprite(HallOfFameDemo *demo, u32 index, u32 vram, u32 priority)
{
    constexpr u32 kArchive = 27;
    ImageProxy_Init(&demo->images[index]);
    PaletteProxy_Init(&demo->palettes[index]);
    Graphics_LoadObjImageToProxyWithCurrentMapping(kArchive, 76, 0, GRAPHICS_IMAGE_LOADER_1D, 0, kMainVram, vram,
        kHeap, &demo->images[index]);
    Graphics_LoadPaletteToProxy(kArchive, 75, kMainVram, index * kPaletteBytes, kHeap, &demo->palettes[index]);
    if (demo->list == nullptr || demo->cells == nullptr || demo->anims == nullptr
        || !ImageProxy_HasVramLocation(&demo->images[index], VRAM_KIND_MAIN_OBJ)) {
        return nullptr;
    }
    SpriteResourceHeader header {};
    header.imageProxy = &demo->images[index];
    header.paletteProxy = &demo->palettes[index];
    header.cellBank = demo->cells;
    header.cellAnimBank = demo->anims;
    const SpriteSimpleTemplate t { demo->list, &header, {}, static_cast<s32>(priority), static_cast<s32>(kMainVram),
        kHeap };
    Sprite *sprite = Sprite_AddSimple(&t);
    if (sprite != nullptr) {
        Sprite_SetDrawFlag(sprite, 0);
    }
    return sprite;
}

// The sheet holds two frames side by side, each 10 by 10 tiles, so frame 1 is cut out from column
// 10. This has to run after AddSprite, which writes its own image and palette to the same places
// in VRAM.
void LoadCreaturePicture(HallOfFameDemo *demo, u32 k)
{
    CreatureRecord *creature = ShownCreature(demo, k);
    CreaturePictureSpec spec {};
    Creature_MakeSpriteTemplate(&spec, creature, kFrontFace);
    if (!Archive_Exists(spec.archive)) {
        return;
    }
    for (u32 frame = 0; frame < 2; ++frame) {
        // The buffer still holds the previous frame or creature, so it is emptied before each
        // load.
        std::memset(demo->picture, 0, sizeof demo->picture);
        const PictureRect rect { static_cast<s32>(10 * frame), 0, 10, 10 };
        Graphics_LoadCreaturePictureRectToBuffer(spec.archive, spec.characterMember, kHeap, &rect, demo->picture,
            spec.personality, true, CREATURE_PICTURE_SPOT_MODE_SPOTS, spec.spotSpecies);
        GX_LoadMainObjChar(demo->picture, k * kCreatureVram + frame * kPictureBytes, kPictureBytes);
    }
    if (void *colours = Graphics_LoadPalette16(spec.archive, spec.paletteMember, kHeap)) {
        GX_LoadMainObjPalette(colours, k * kPaletteBytes, kPaletteBytes);
        Heap_Free(colours);
    }
}

void LoadTrainerPicture(HallOfFameDemo *demo)
{
    const auto *trainer = static_cast<const TrainerInfo *>(demo->args->trainerInfo);
    TrainerPictureMembers members {};
    // Gender 1 asks for picture set 1 and any other value for set 0.
    TrainerSprite_GetPictureMembers(TrainerInfo_GetGender(trainer) == 1 ? 1 : 0, kFrontFace, &members);
    if (!Archive_Exists(members.archive)) {
        return;
    }
    std::memset(demo->picture, 0, sizeof demo->picture);
    Graphics_LoadCreaturePictureObjCharsNoSpots(members.archive, members.picture, kHeap, demo->picture);
    GX_LoadMainObjChar(demo->picture, kTrainerVram, kPictureBytes);
    if (void *colours = Graphics_LoadPalette16(members.archive, members.palette, kHeap)) {
        // Palette 6, right after the creatures', is the one AddSprite assigned to the trainer
        // through index kShownMax.
        GX_LoadMainObjPalette(colours, kShownMax * kPaletteBytes, kPaletteBytes);
        Heap_Free(colours);
    }
}

void SetUpSprites(HallOfFameDemo *demo)
{
    OamManager_ResetAll();
    GlobalOam_Init(0, 128, 0, 32, 0, 128, 0, 32, kHeap);
    // A sprite list needs the default animation file.
    if (FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        demo->list = SpriteRenderer_NewSpriteList(64, &demo->renderer, kHeap);
    } else {
        std::printf("hall of fame: %s is missing: no pictures\n", SPRITE_DEFAULT_ANIM_PATH);
    }
    constexpr u32 kArchive = 27;
    // Without this archive no sprite is made. The scenes still run, as the effects keep their
    // timing with null sprites.
    if (!Archive_Exists(kArchive)) {
        return;
    }
    // Has to be set before the first AddSprite, whose image loader goes by the mapping in force at
    // that time.
    DisplayRegisters.main.dispcnt = (DisplayRegisters.main.dispcnt & ~G2D_MAPPING_BITS) | G2D_MAPPING_1D_64K;
    demo->cellFile = Graphics_GetCellBank(kArchive, 77, 0, &demo->cells, kHeap);
    demo->animFile = Graphics_GetCellAnimBank(kArchive, 78, 0, &demo->anims, kHeap);
    for (u32 k = 0; k < demo->shown; ++k) {
        demo->creatures[k] = AddSprite(demo, k, k * kCreatureVram, k + 1);
        // The copy is taken after AddSprite has filled the first proxy, and then only its VRAM
        // address is changed. Switching between the two proxies is how MotionTask changes the
        // picture.
        demo->secondFrames[k] = demo->images[k];
        ImageProxy_SetVramLocation(&demo->secondFrames[k], VRAM_KIND_MAIN_OBJ, k * kCreatureVram + kPictureBytes);
        LoadCreaturePicture(demo, k);
        CreatureRecord *creature = ShownCreature(demo, k);
        demo->species[k] = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
        demo->form[k] = Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr);
        CreatureAnim_GetMotion(demo->motionArchive, demo->motions[k], demo->species[k], 1);
    }
    demo->trainer = AddSprite(demo, kShownMax, kTrainerVram, 0);
    LoadTrainerPicture(demo);
    Display_ShowMainLayers(DISPLAY_LAYER_OBJ, 1);
}

s32 Init(Process *process, u32 *)
{
    VBlank_SetCallback(nullptr, nullptr);
    Heap_Create(HEAP_ID_APPLICATION, kHeap, kHeapSize);
    auto *demo = static_cast<HallOfFameDemo *>(Process_AllocData(process, sizeof(HallOfFameDemo), kHeap));
    const auto *args = static_cast<const HallOfFameAppArgs *>(Process_GetArgs(process));
    // Main and Exit both test for a missing demo, so the process still runs to its end and the
    // heap is still destroyed.
    if (demo == nullptr) {
        return 1;
    }
    // The null tests throughout the code depend on these zeros. The arguments are stored right
    // after, because PartyOf reads them through the demo.
    std::memset(static_cast<void *>(demo), 0, sizeof *demo);
    demo->args = args;
    demo->texts = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, HALL_OF_FAME_DEMO_BANK, kHeap);
    demo->text = String_New(500, kHeap);
    demo->scratch = String_New(500, kHeap);
    demo->words = StringTemplate_New(kHeap);
    if (Archive_Exists(HALL_OF_FAME_MOTION_ARCHIVE)) {
        demo->motionArchive = Archive_Open(HALL_OF_FAME_MOTION_ARCHIVE, kHeap);
    }
    Party *party = args != nullptr ? PartyOf(demo) : nullptr;
    const u32 count = party != nullptr ? Party_GetCount(party) : 0;
    // Collects the party slots that are not eggs, up to six. A party of creature, egg, creature
    // gives shown 2 and partySlot 0, 2.
    for (u32 slot = 0; slot < count && demo->shown < kShownMax; ++slot) {
        if (Creature_GetValue(Party_GetCreature(party, slot), CREATURE_VALUE_IS_EGG, nullptr) == 0) {
            demo->partySlot[demo->shown++] = slot;
        }
    }
    SetUpDisplay(demo);
    // The sprites need the trainer record from the arguments. Without arguments the screens are
    // still set up, and Main ends on its first call.
    if (args != nullptr) {
        SetUpSprites(demo);
    }
    demo->lights = HallOfFameLights_Create(demo);
    for (const BeamStart &beam : kBeams) {
        HallOfFameLights_AddBeam(demo->lights, beam.x, beam.angle);
    }
    demo->confetti = HallOfFameConfetti_Create(demo);
    Display_SetMainOnTop(1);
    // Made after the sprites, lights and confetti, because DrawFrame uses all of them from its
    // first run.
    demo->drawTask = SysTask_CreateOnIrqList(DrawFrame, demo, 6);
    Sound_SetSceneAndPlayBgm(HALL_OF_FAME_MUSIC_SCENE, HALL_OF_FAME_MUSIC, 1);
    return 1;
}

s32 Main(Process *process, u32 *subState)
{
    auto *demo = static_cast<HallOfFameDemo *>(Process_GetData(process));
    // Without its argument block there is nothing to present.
    if (demo == nullptr || demo->args == nullptr || *subState >= kSceneCount) {
        return 1;
    }
    // A nonzero result means the scene is over, and the next one starts from clean counters. After
    // the last scene the sub-state equals kSceneCount, so the following call returns 1 and the
    // process goes to Exit.
    if (kScenes[*subState](demo) != 0) {
        demo->sceneStep = 0;
        demo->wait = 0;
        ++*subState;
    }
    return 0;
}

// The tasks go first, because the draw task and the effects use the sprites, layers and proxies
// released further down. Many of these things can be missing after a failed load, hence the null
// tests.
void FreeDemo(HallOfFameDemo *demo)
{
    if (demo->drawTask != nullptr) {
        SysTask_Remove(demo->drawTask);
    }
    StopEffects(demo);
    HallOfFameConfetti_Delete(demo->confetti);
    HallOfFameLights_Delete(demo->lights);
    for (Sprite *&sprite : demo->creatures) {
        if (sprite != nullptr) {
            Sprite_Remove(sprite);
        }
    }
    for (void *file : { demo->cellFile, demo->animFile }) {
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
    if (demo->list != nullptr) {
        SpriteList_Delete(demo->list);
    }
    GlobalOam_Free();
    if (demo->camera != nullptr) {
        Camera_ClearActive();
        Camera_Free(demo->camera);
    }
    // With the window left on, its masks would go on hiding layers in whatever uses the main
    // screen next.
    DisplayRegisters.main.dispcnt &= ~kWindow0On;
    if (demo->bg != nullptr) {
        // The window and the tilemap buffers are released through the layer configuration, so that
        // goes last.
        if (demo->windowAdded) {
            Window_Remove(&demo->window);
        }
        for (u32 layer : { kTextLayer, kPanelLayer, kStageLayer }) {
            Bg_FreeTilemapBuffer(demo->bg, layer);
        }
        Heap_Free(demo->bg);
    }
    if (demo->words != nullptr) {
        StringTemplate_Free(demo->words);
    }
    for (String *s : { demo->text, demo->scratch }) {
        if (s != nullptr) {
            String_Free(s);
        }
    }
    if (demo->texts != nullptr) {
        MessageLoader_Free(demo->texts);
    }
    if (demo->motionArchive != nullptr) {
        Archive_Close(demo->motionArchive);
    }
    if (demo->render3d != nullptr) {
        Render3D_Free(demo->render3d);
    }
}

// Works in two stages. The first call frees the demo's contents, then the process data, and then
// the heap they were on. Later calls only poll, through a function that takes no demo, since the
// demo is gone by then.
s32 Exit(Process *process, u32 *subState)
{
    if (*subState == 0) {
        if (auto *demo = static_cast<HallOfFameDemo *>(Process_GetData(process))) {
            FreeDemo(demo);
            Process_FreeData(process);
        }
        Heap_Destroy(kHeap);
        *subState = 1;
        return 0;
    }
    // The light tasks end on their next V-blank.
    return HallOfFameLights_AllEnded() ? 1 : 0;
}

} // namespace

// The first matching test wins, so their order matters. Origin settles results 3, 4 and 5 by
// itself: origin 4 gives 3 even for the player's own creature. The event value comes next, then
// ownership, then the met place. TextPanelTask adds 5 to the result to pick its entry, so the
// range 0 to 6 has to match the texts.
u32 HallOfFameDemo_GetMetKind(const CreatureRecord *creature, const TrainerInfo *player)
{
    const u32 origin = Creature_GetValue(creature, CREATURE_VALUE_ORIGIN_GAME, nullptr);
    if (origin >= 1 && origin <= 3) {
        return 4;
    }
    if (origin == 4 || origin == 5) {
        return 3;
    }
    if (origin == 15) {
        return 5;
    }
    if (Creature_GetValue(creature, CREATURE_VALUE_EVENT, nullptr) != 0) {
        return 6;
    }
    // A missing player counts as a different owner. Returning here also keeps the name comparison
    // below from running without a player.
    if (player == nullptr || Creature_GetValue(creature, CREATURE_VALUE_OWNER_ID, nullptr) != TrainerInfo_GetId(player)) {
        return 2;
    }
    u16 owner[HALL_OF_FAME_TRAINER_NAME_LENGTH] {};
    Creature_GetValue(creature, CREATURE_VALUE_OWNER_NAME_CHARS, owner);
    const u16 *name = TrainerInfo_GetNameChars(player);
    // An equal id is not enough: the names must also agree up to and including the end mark.
    // Whatever follows the mark is ignored.
    for (u32 i = 0; i < HALL_OF_FAME_TRAINER_NAME_LENGTH; ++i) {
        if (owner[i] != name[i]) {
            return 2;
        }
        if (owner[i] == CHAR_END) {
            break;
        }
    }
    // Only creatures whose owner id and name match the player's get this far. A location of 2000
    // or more gives the same result as the event value above.
    if (Creature_GetValue(creature, CREATURE_VALUE_MET_LOCATION, nullptr) >= 2000) {
        return 6;
    }
    // Reads the value id that follows the egg year. This decides between results 1 and 0, the two
    // whose texts name the met location.
    if (Creature_GetValue(creature, CREATURE_VALUE_EGG_YEAR + 1, nullptr) != 0) {
        return 1;
    }
    return 0;
}

const ProcessTemplate HallOfFameApp_ProcessTemplate { Init, Main, Exit, -1 };
