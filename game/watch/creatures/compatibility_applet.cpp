/*
 * Lets the user pick two party creatures and plays a short scene whose ending depends on their
 * compatibility level. Init reads the party into a table without eggs, builds the display from it
 * and creates a task that steps through kStates. While running, a press on a side button moves
 * that side to another creature, and releasing the check button computes the level and starts the
 * scene. Scenes are lists of numbers that RunScript reads frame by frame. Teardown asks a running
 * scene to stop and waits for it, so that the display is not freed under it.
 */
#include "game/watch/creatures/creature_applets.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/storage/party.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/watch/watch_buttons.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_icons.h"
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"

#include <cstring>

namespace {

constexpr u32 kTilemap = 70;
constexpr u32 kTiles = 71;
constexpr u32 kOwnCells = 72;
constexpr u32 kOwnAnims = 73;
constexpr u32 kImages = 74;
constexpr u32 kIconCells = 5;
constexpr u32 kIconAnims = 6;
constexpr u32 kParty = 6;
constexpr u32 kSprites = 6;
constexpr u32 kPressSound = 1641;
constexpr u32 kRefusedSound = 1646;
// The starting places of the two figures, which must agree with their rows in kSpriteRows.
constexpr s32 kLeftX = 48;
constexpr s32 kRightX = 176;
constexpr s32 kFigureY = 88;

enum CompatibilityCommand : s32 {
    PAIR_DISPLAY_SETUP = 0,
    PAIR_DISPLAY_TEARDOWN = 1,
    PAIR_DISPLAY_PRESS_CHECK = 2,
    PAIR_DISPLAY_RELEASE_CHECK = 3,
    PAIR_DISPLAY_REFRESH_LEFT = 4,
    PAIR_DISPLAY_REFRESH_RIGHT = 5,
    PAIR_DISPLAY_PLAY = 6,
};

// Indexes both kSpriteRows and PairDisplay::sprites, and the sequence commands in the scripts use
// the same numbers, so a new order must be carried through all three.
enum Sprite : u32 {
    SPRITE_CHECK = 0,
    SPRITE_MARK = 1,
    SPRITE_LEFT_FIGURE = 2,
    SPRITE_RIGHT_FIGURE = 3,
    SPRITE_LEFT_ICON = 4,
    SPRITE_RIGHT_ICON = 5,
};

// icon chooses the resource: 0 takes the applet's own sprites and 1 the creature icons.
struct SpriteRow {
    s16 x;
    s16 y;
    u8 sequence;
    u8 listPriority;
    u8 icon;
};
const SpriteRow kSpriteRows[kSprites] = {
    { 112, 148, 9, 0, 0 }, { 112, 32, 0, 1, 0 }, { 48, 88, 5, 0, 0 }, { 176, 88, 6, 0, 0 },
    { 48, 140, 5, 0, 1 }, { 176, 140, 4, 0, 1 },
};

// {top, bottom, left, right}: check, left selector, right selector.
const TouchShape kButtons[3] = {
    { .rect = { 128, 168, 92, 132 } },
    { .rect = { 130, 164, 24, 72 } },
    { .rect = { 130, 164, 152, 200 } },
};

// Scene scripts: -1 end, -2 n d together, -3 n d apart, -4 n wait, -5 id
// sound, -6 turn away, -7 s q sequence.
constexpr s32 kScriptL0[] = { -2, 16, 16, -5, 1643, -2, 16, 16, -5, 1643, -2, 16, 16, -5, 1643, -4, 16, -5, 1645, -7,
    2, 7, -7, 3, 8, -7, 1, 4, -4, 16, -1 };
// Each approach moves both figures 16 pixels. Two of them bring the figures from x 48 and 176 to
// 80 and 144; the script above has three and ends at 96 and 128.
constexpr s32 kScriptL1[] = { -2, 16, 16, -5, 1643, -2, 16, 16, -5, 1643, -1 };
constexpr s32 kScriptL2[] = { -2, 16, 16, -5, 1643, -1 };
// One approach, a wait, then both turn round and walk the same 16 pixels back to where they began.
constexpr s32 kScriptL3[] = { -2, 16, 16, -4, 16, -6, -5, 1644, -3, 16, 16, -1 };
const s32 *const kScripts[4] = { kScriptL0, kScriptL1, kScriptL2, kScriptL3 };
// The mark's sequence for each level, in the same order as kScripts.
constexpr u32 kScriptMarks[4] = { 3, 2, 1, 0 };

// The party without its eggs. The first count entries of each array are valid, and left and right
// are indexes into this table, not party positions.
struct PairParty {
    u32 iconMembers[kParty];
    u16 species[kParty];
    u16 forms[kParty];
    u8 count;
    u8 level;
    u8 left;
    u8 right;
};

// walkOffset is shared by both figures: it is added on the left and taken off on the right, so a
// growing value brings them together.
struct ScriptPlayer {
    u32 mode; // 0 reading, 1 moving, 2 waiting
    const s32 *script;
    u32 position;
    s32 walkOffset; // 20.12
    s32 step;
    s32 target;
    s32 framesLeft;
};

struct PairDisplay {
    const PairParty *party;
    WatchDevice *device;
    BgConfig *bgConfig;
    WatchTaskSlots slots;
    WatchSpritePool *pool;
    WatchSprite *sprites[kSprites];
    WatchSpriteRes ownRes;
    WatchSpriteRes iconRes;
    u32 ownResLoaded;
    u32 iconResLoaded;
    u32 firstIconTile;
    // Raised by Teardown and read by Play on its later frames; this is how one task stops another.
    u32 abort;
    ScriptPlayer player;
};

struct PairWork {
    u8 state;
    u8 step;
    u8 quit;
    PairParty party;
    PairDisplay *display;
    WatchDevice *device;
    WatchButtons *buttons;
    u16 lastButton;
    u16 lastEvent;
    // Runs parallel to the party table, entry for entry. These point at the party's own records,
    // so the applet does not free them.
    CreatureRecord *creatures[kParty];
};

PairDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<PairDisplay *>(WatchDisplayTask_GetWork(task));
}

void End(WatchDisplayTask *task)
{
    WatchDisplayTask_End(&DisplayOf(task)->slots, task);
}

void SetAnim(PairDisplay *display, u32 sprite, u32 sequence)
{
    if (display->sprites[sprite] != nullptr) {
        WatchSprite_SetAnim(display->sprites[sprite], sequence);
    }
}

void SetHidden(PairDisplay *display, u32 sprite, bool hidden)
{
    if (display->sprites[sprite] != nullptr) {
        WatchSprite_SetHidden(display->sprites[sprite], hidden ? 1 : 0);
    }
}

void PlaceFigures(PairDisplay *display)
{
    const s32 offset = display->player.walkOffset;
    if (display->sprites[SPRITE_LEFT_FIGURE] != nullptr) {
        WatchSprite_SetPosition(display->sprites[SPRITE_LEFT_FIGURE], kLeftX * 4096 + offset, kFigureY * 4096);
    }
    if (display->sprites[SPRITE_RIGHT_FIGURE] != nullptr) {
        WatchSprite_SetPosition(display->sprites[SPRITE_RIGHT_FIGURE], kRightX * 4096 - offset, kFigureY * 4096);
    }
}

// Undoes whatever an earlier scene left behind: distance, turned figures and mark. Both a new
// choice and a new scene begin from here.
void ResetScene(PairDisplay *display)
{
    display->player.walkOffset = 0;
    PlaceFigures(display);
    SetAnim(display, SPRITE_LEFT_FIGURE, 5);
    SetAnim(display, SPRITE_RIGHT_FIGURE, 6);
    SetAnim(display, SPRITE_MARK, 0);
}

// A species outside the icon tables keeps its icon hidden.
void SetIcon(PairDisplay *display, u32 sprite, u32 entry)
{
    WatchSprite *icon = display->sprites[sprite];
    // With an empty party entry 0 is already out of range, and the sprite is left untouched.
    if (icon == nullptr || entry >= display->party->count) {
        return;
    }
    const u32 species = display->party->species[entry];
    const u32 form = display->party->forms[entry];
    WatchSprite_SetHidden(icon, WatchIcon_IsSpecies(species) ? 0 : 1);
    const bool unmirrored = Species_GetFormValue(species, form, SPECIES_VALUE_NO_FLIP) != 0;
    // The right icon uses sequence 4. The left one uses 5 unless the form is flagged against
    // flipping, in which case it takes 4 as well.
    WatchSprite_SetAnim(icon, sprite == SPRITE_RIGHT_ICON || unmirrored ? 4 : 5);
    // The images of the whole party were loaded in table order, so changing the creature needs
    // just another offset: entry 2 starts 32 tiles after entry 0.
    WatchSprite_SetCharOffset(icon, display->firstIconTile + 16 * entry);
    WatchSprite_SetPaletteOffset(icon, CreatureIcon_GetPaletteIndex(species, form, 0) + 1);
}

void Setup(WatchDisplayTask *task)
{
    PairDisplay *display = DisplayOf(task);
    WatchDevice_InitAppletLayer(display->device);
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadBgTiles(WATCH_ARCHIVE, kTiles, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1, WATCH_APPLET_HEAP);
        Graphics_LoadBgTilemap(WATCH_ARCHIVE, kTilemap, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
    }
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ, 1);
    End(task);
}

// Stays alive over several frames. The first raises abort, and the tilemap buffer is freed when
// the scene has ended; the sprites are left to FreeDisplay.
void Teardown(WatchDisplayTask *task)
{
    PairDisplay *display = DisplayOf(task);
    if (WatchDisplayTask_GetStep(task) == 0) {
        display->abort = 1;
        WatchDisplayTask_NextStep(task);
    }
    if (WatchTaskSlots_IsDone(&display->slots, PAIR_DISPLAY_PLAY) != 0) {
        Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
        End(task);
    }
}

void PressCheck(WatchDisplayTask *task)
{
    PairDisplay *display = DisplayOf(task);
    WatchDevice_PlaySound(display->device, kPressSound);
    SetAnim(display, SPRITE_CHECK, 10);
    End(task);
}

void ReleaseCheck(WatchDisplayTask *task)
{
    SetAnim(DisplayOf(task), SPRITE_CHECK, 9);
    End(task);
}

// Shared by both sides. It reads the entry that RunIdle has already moved on, so the choice must
// change before the command starts.
void Refresh(WatchDisplayTask *task, u32 sprite, u32 entry)
{
    PairDisplay *display = DisplayOf(task);
    if (entry < display->party->count && WatchIcon_IsSpecies(display->party->species[entry])) {
        WatchDevice_PlayCry(display->device, display->party->species[entry], display->party->forms[entry]);
    }
    SetIcon(display, sprite, entry);
    // The scene on show belonged to the former pair, so the figures return to their places.
    ResetScene(display);
    End(task);
}

void RefreshLeft(WatchDisplayTask *task)
{
    Refresh(task, SPRITE_LEFT_ICON, DisplayOf(task)->party->left);
}

void RefreshRight(WatchDisplayTask *task)
{
    Refresh(task, SPRITE_RIGHT_ICON, DisplayOf(task)->party->right);
}

// Reads without a bounds test, so every script must hold all the values its commands take and
// finish with an end mark.
s32 NextWord(ScriptPlayer &p)
{
    return p.script[p.position++];
}

// One frame of the scene; true at the end mark.
bool RunScript(PairDisplay *display)
{
    ScriptPlayer &p = display->player;
    if (p.mode == 1) {
        if (p.framesLeft > 0) {
            p.framesLeft--;
        }
        // The last frame takes the target itself instead of one more step, so a remainder lost in
        // the division cannot build up over several walks.
        p.walkOffset = p.framesLeft > 0 ? p.walkOffset + p.step : p.target;
        PlaceFigures(display);
        if (p.framesLeft > 0) {
            return false;
        }
        // Reading goes on in this same frame, so a walk of 16 frames is followed at once by its
        // sound.
        p.mode = 0;
    } else if (p.mode == 2) {
        // A wait of 16 holds the scene for the next 16 calls; the call after those reads on.
        if (p.framesLeft > 0) {
            p.framesLeft--;
            return false;
        }
        p.mode = 0;
    }
    for (;;) {
        const s32 word = NextWord(p);
        switch (word) {
        case -2:
        case -3: {
            const s32 n = NextWord(p);
            // Pixels become fixed point with 12 fraction bits, and moving apart is the same walk
            // with a negative distance.
            const s32 d = NextWord(p) * 4096 * (word == -2 ? 1 : -1);
            p.framesLeft = n;
            // 16 pixels in 16 frames give 65536 / 16 = 4096, one pixel a frame. A count of 0
            // avoids the division and reaches the target on the next frame.
            p.step = n > 0 ? d / n : d;
            // Counted from the present offset, so walks add up: three of 16 pixels end at 48.
            p.target = p.walkOffset + d;
            p.mode = 1;
            return false;
        }
        case -4:
            p.framesLeft = NextWord(p);
            p.mode = 2;
            return false;
        case -5:
            WatchDevice_PlaySound(display->device, static_cast<u32>(NextWord(p)));
            break;
        case -6:
            SetAnim(display, SPRITE_LEFT_FIGURE, 6);
            SetAnim(display, SPRITE_RIGHT_FIGURE, 5);
            break;
        case -7: {
            const u32 sprite = static_cast<u32>(NextWord(p));
            const u32 sequence = static_cast<u32>(NextWord(p));
            if (sprite < kSprites) {
                SetAnim(display, sprite, sequence);
            }
            break;
        }
        default:
            // An unknown word ends the scene just like the end mark. Stepping back keeps the
            // position on that word, so a further call would end again and not read past the
            // script.
            p.position--;
            return true;
        }
    }
}

void Play(WatchDisplayTask *task)
{
    PairDisplay *display = DisplayOf(task);
    if (WatchDisplayTask_GetStep(task) == 0) {
        display->abort = 0;
        ResetScene(display);
        // Levels above 3 are treated as 3, which keeps the index inside both four-entry tables.
        const u32 level = display->party->level < 4 ? display->party->level : 3;
        // A fresh player starts in reading mode at word 0 with no offset, matching the positions
        // ResetScene has just set.
        display->player = { 0, kScripts[level], 0, 0, 0, 0, 0 };
        // Level 3 needs no call because ResetScene has already chosen sequence 0, its mark.
        if (level != 3) {
            SetAnim(display, SPRITE_MARK, kScriptMarks[level]);
        }
        WatchDisplayTask_NextStep(task);
        // The first words are read in the starting frame, so the walk begins without an idle
        // frame.
        if (RunScript(display)) {
            End(task);
        }
        return;
    }
    if (display->abort != 0 || RunScript(display)) {
        End(task);
    }
}

const WatchDisplayCommand kCommands[] = {
    { PAIR_DISPLAY_SETUP, Setup, 0 },
    { PAIR_DISPLAY_TEARDOWN, Teardown, 0 },
    { PAIR_DISPLAY_PRESS_CHECK, PressCheck, 0 },
    { PAIR_DISPLAY_RELEASE_CHECK, ReleaseCheck, 0 },
    { PAIR_DISPLAY_REFRESH_LEFT, RefreshLeft, 0 },
    { PAIR_DISPLAY_REFRESH_RIGHT, RefreshRight, 0 },
    { PAIR_DISPLAY_PLAY, Play, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

void StartCommand(PairWork *work, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, work->display, nullptr, &work->display->slots, 2, WATCH_APPLET_HEAP);
}

// Accepts null, which lets Init use it after any failure. Sprites are removed before the resources
// they came from, and the flags skip resources that did not load.
void FreeDisplay(PairDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    for (WatchSprite *sprite : display->sprites) {
        if (sprite != nullptr) {
            WatchSpritePool_Remove(display->pool, sprite);
        }
    }
    if (display->ownResLoaded != 0) {
        WatchSpriteRes_Free(&display->ownRes);
    }
    if (display->iconResLoaded != 0) {
        WatchSpriteRes_Free(&display->iconRes);
    }
    Heap_Free(display);
}

// Needs the finished party table, because it loads the icon images and chooses the first two icons
// here. ReadParty therefore runs before it in Init.
PairDisplay *NewDisplay(PairWork *work)
{
    auto *display = static_cast<PairDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(PairDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    std::memset(display, 0, sizeof *display);
    display->party = &work->party;
    display->device = work->device;
    display->bgConfig = WatchDevice_GetBgConfig(work->device);
    display->pool = WatchDevice_GetSpritePool(work->device);
    WatchTaskSlots_Init(&display->slots, 4);
    WatchDevice_LoadIconPalettes(1);
    if (WatchDevice_HasGraphics()) {
        // The icons follow the loaded tiles at byte size / 20; one that
        // would pass the end of sub OBJ memory is not loaded.
        display->firstIconTile
            = Graphics_LoadObjTiles(WATCH_ARCHIVE, kImages, GRAPHICS_OBJ_SUB, 0, 0, 1, WATCH_APPLET_HEAP) / 20;
        display->ownResLoaded
            = WatchSpriteRes_Load(&display->ownRes, WATCH_ARCHIVE, kOwnCells, kOwnAnims, WATCH_APPLET_HEAP);
        display->iconResLoaded
            = WatchSpriteRes_Load(&display->iconRes, WATCH_ARCHIVE, kIconCells, kIconAnims, WATCH_APPLET_HEAP);
    }
    WatchDevice_LoadIconImages(display->firstIconTile, work->party.iconMembers, work->party.count, 0);
    for (u32 i = 0; i < kSprites; ++i) {
        const SpriteRow &row = kSpriteRows[i];
        if ((row.icon != 0 ? display->iconResLoaded : display->ownResLoaded) == 0) {
            continue;
        }
        const WatchSpriteTemplate t = { row.x * 4096, row.y * 4096, row.sequence, 0, 2, row.listPriority, row.icon,
            { 0, 0 } };
        display->sprites[i] = WatchSpritePool_Add(display->pool, &t, row.icon != 0 ? &display->iconRes : &display->ownRes);
    }
    SetIcon(display, SPRITE_LEFT_ICON, work->party.left);
    SetIcon(display, SPRITE_RIGHT_ICON, work->party.right);
    // Has to follow SetIcon: with one creature both sides point at entry 0, and SetIcon would
    // reveal the right icon again. Sequence 10, the pressed look, marks the check button as out of
    // use.
    if (work->party.count <= 1) {
        SetHidden(display, SPRITE_RIGHT_ICON, true);
        SetHidden(display, SPRITE_RIGHT_FIGURE, true);
        SetAnim(display, SPRITE_CHECK, 10);
    }
    // With eggs only there is no creature to show on either side.
    if (work->party.count == 0) {
        SetHidden(display, SPRITE_LEFT_ICON, true);
        SetHidden(display, SPRITE_LEFT_FIGURE, true);
    }
    return display;
}

// The next entry on one side, never the other side's; nothing moves with
// fewer than three creatures.
bool Next(u8 &side, u8 other, u8 count)
{
    // Also keeps the loop below finite: with one creature or none, side and other are both 0 and
    // would stay equal for good.
    if (count < 3) {
        return false;
    }
    do {
        // With three creatures, left at 0 and right at 1, the first try lands on 1, which is
        // taken, and the second settles on 2. The step after that wraps to 0.
        side = static_cast<u8>(side + 1 >= count ? 0 : side + 1);
    } while (side == other);
    return true;
}

bool StateStart(PairWork *work)
{
    if (work->step == 0) {
        StartCommand(work, PAIR_DISPLAY_SETUP);
        work->step = 1;
    } else if (WatchTaskSlots_IsDone(&work->display->slots, PAIR_DISPLAY_SETUP) != 0) {
        WatchDevice_NotifyAppletReady(work->device);
        // An exit asked for during setup goes straight to the teardown, but only after the setup
        // has finished.
        work->state = work->quit != 0 ? 2 : 1;
        work->step = 0;
    }
    return false;
}

// Acts on a fresh press and picks the next step: 1 waits for a new icon to be drawn, 2 waits for
// the check button to be let go.
void RunIdle(PairWork *work)
{
    if (work->lastEvent != WATCH_BUTTON_PRESSED) {
        return;
    }
    PairParty &party = work->party;
    switch (work->lastButton) {
    case 0:
        // A scene needs two creatures. This test also protects step 2 of StateRun, which follows
        // the pointers of both chosen entries.
        if (party.count < 2) {
            WatchDevice_PlaySound(work->device, kRefusedSound);
        } else {
            StartCommand(work, PAIR_DISPLAY_PRESS_CHECK);
            work->step = 2;
        }
        break;
    case 1:
        if (Next(party.left, party.right, party.count)) {
            StartCommand(work, PAIR_DISPLAY_REFRESH_LEFT);
            work->step = 1;
        }
        break;
    case 2:
        if (Next(party.right, party.left, party.count)) {
            StartCommand(work, PAIR_DISPLAY_REFRESH_RIGHT);
            work->step = 1;
        }
        break;
    default:
        break;
    }
    // Clears the press even when it had no effect, so that it acts once; step 2 then waits for a
    // different event.
    work->lastEvent = WATCH_BUTTON_NONE;
}

// Step 0 is idle, 1 waits for a redraw, 2 has the check button held, and 3 plays the scene. A quit
// request ends any of them.
bool StateRun(PairWork *work)
{
    if (work->quit != 0) {
        work->state = 2;
        work->step = 0;
        return false;
    }
    switch (work->step) {
    case 0:
        RunIdle(work);
        break;
    case 1:
        if (WatchTaskSlots_IsEmpty(&work->display->slots) != 0) {
            work->step = 0;
        }
        break;
    case 2:
        // Sliding off cancels: the button springs back and no scene starts.
        if (work->lastEvent == WATCH_BUTTON_SLID_OFF) {
            StartCommand(work, PAIR_DISPLAY_RELEASE_CHECK);
            work->step = 0;
        } else if (work->lastEvent == WATCH_BUTTON_RELEASED) {
            PairParty &party = work->party;
            // Must be set before the play command starts, since Play picks its script and mark
            // from this level.
            party.level = static_cast<u8>(WatchDevice_GetCompatibilityLevel(&work->creatures[party.left]->box,
                &work->creatures[party.right]->box));
            StartCommand(work, PAIR_DISPLAY_RELEASE_CHECK);
            StartCommand(work, PAIR_DISPLAY_PLAY);
            work->step = 3;
        }
        break;
    default:
        // No choice can change while a scene runs. An event arriving meanwhile stays in lastEvent,
        // and a press that is still the latest one is acted on afterwards.
        if (WatchTaskSlots_IsDone(&work->display->slots, PAIR_DISPLAY_PLAY) != 0) {
            work->step = 0;
        }
        break;
    }
    return false;
}

// The wait covers every slot, so a scene that is still stopping also finishes before MainTask
// frees the display.
bool StateEnd(PairWork *work)
{
    if (work->step == 0) {
        StartCommand(work, PAIR_DISPLAY_TEARDOWN);
        work->step = 1;
        return false;
    }
    return WatchTaskSlots_IsEmpty(&work->display->slots) != 0;
}

bool (*const kStates[])(PairWork *) = { StateStart, StateRun, StateEnd };

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<PairWork *>(data);
    WatchDevice_UpdateButtons(work->device, work->buttons);
    if (!kStates[work->state](work)) {
        return;
    }
    // Kept in a local because the final notice comes after work has been freed.
    WatchDevice *device = work->device;
    WatchButtons_Free(work->buttons);
    FreeDisplay(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

void OnButton(u32 button, u32 event, u32, void *userData)
{
    auto *work = static_cast<PairWork *>(userData);
    work->lastButton = static_cast<u16>(button);
    work->lastEvent = static_cast<u16>(event);
}

void ReadParty(PairWork *work)
{
    Party *party = SaveData_GetParty(WatchDevice_GetSaveData(work->device));
    PairParty &table = work->party;
    const u32 count = party != nullptr ? Party_GetCount(party) : 0;
    for (u32 i = 0; i < count && i < kParty; ++i) {
        CreatureRecord *creature = Party_GetCreature(party, i);
        // Eggs and unreadable slots take no table entry: with an egg in slot 0 and creatures in
        // slots 1 and 2, the creatures become entries 0 and 1.
        if (creature == nullptr || Creature_GetValue(creature, CREATURE_VALUE_EGG_FLAG, nullptr) != 0) {
            continue;
        }
        const u32 n = table.count++;
        table.iconMembers[n] = Creature_GetIconMember(creature);
        table.species[n] = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr));
        table.forms[n] = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr));
        work->creatures[n] = creature;
    }
    // The sides start on different creatures when there are two or more, and Next keeps them
    // different. Otherwise both are 0.
    table.left = 0;
    table.right = table.count > 1 ? 1 : 0;
}

u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32)
{
    auto *work = static_cast<PairWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(PairWork)));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->device = device;
    ReadParty(work);
    work->display = NewDisplay(work);
    work->buttons = work->display != nullptr ? WatchButtons_New(kButtons, 3, OnButton, work, WATCH_APPLET_HEAP)
                                             : nullptr;
    // Covers failures of the display, the buttons and the task alike, releasing whatever exists
    // before returning 0.
    if (work->buttons == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        WatchButtons_Free(work->buttons);
        FreeDisplay(work->display);
        Heap_Free(work);
        return 0;
    }
    *workSlot = work;
    return 1;
}

// Only asks for the end; the main task sees the flag on a later run and does the freeing once the
// display tasks are done.
void Exit(void *work)
{
    static_cast<PairWork *>(work)->quit = 1;
}

} // namespace

void CompatibilityApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
