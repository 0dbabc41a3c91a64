// The summary screen application: the argument record's helpers, its
// lifetime on heap 19 with archive 147 open throughout, and the main state
// machine of the page view with its keys, creature stepping and tab
// touches.
#include "game/party_screens/summary/summary_screen_internal.h"

#include "game/party_screens/summary/trainer_memo.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_anim.h"
#include "game/data/kinds/move_data.h"
#include "game/data/storage/party.h"
#include "game/graphics/creature/creature_sprite_anim.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/window/small_ui.h"
#include "gx/gx_window_regs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Runs the summary screen as a process with three phases. Init checks the argument record, makes
// the heap and builds layers, texts, sprites and the first page; Main runs one state per frame
// until the screen is finished; Exit frees it in an order that leaves the heap for last. Most page
// work is done by other sources, and this code decides when each is called. Data flows from the
// list in the arguments through the entry index into screen->data, which page drawing and cries
// then use. The state number passed to Main picks the handler, and handlers write the next state
// through the same pointer.
constexpr u32 kParentHeap = 3;
constexpr u32 kKindArchive = 2;
constexpr u32 kMessageArchive = 26;
constexpr u32 kMoveNameBank = 647;
constexpr u32 kRibbonBank = 535;
constexpr u32 kScratchLength = 128;
constexpr u32 kPlayerNameLength = 8;
constexpr u32 kBoxedRecordSize = 136;
constexpr u32 kRecordedCryKind = 441;
constexpr u32 kTouchSamples = 4;
constexpr u32 kSoundScene = 61;
constexpr u32 kMaxPages = 8;
constexpr u32 kBlendFirst = 1;
constexpr u32 kBlendSecond = 30;
constexpr u32 kBlendA = 23;
constexpr u32 kBlendB = 8;
// Bits 4, 5 and 6 give 0x70, so a full mask of 0xFF becomes 0x8F once Init has removed these
// pages.
constexpr u32 kPageListDropContest = (1u << 4) | (1u << 5) | (1u << 6);

SummaryScreen *ScreenOf(Process *process)
{
    return static_cast<SummaryScreen *>(Process_GetData(process));
}

// A party can hold fewer creatures than the launcher's count says, so the smaller number wins:
// count 6 with a party of 4 gives 4. The other kinds carry no length of their own and rely on
// args->count being right.
u32 EntryCount(const SummaryScreenArgs *args)
{
    if (args->kind == SUMMARY_KIND_PARTY && args->creatures != nullptr) {
        return std::min<u32>(args->count, Party_GetCount(static_cast<const Party *>(args->creatures)));
    }
    return args->count;
}

// Species and egg flag of an entry, read without keeping a record.
bool ReadEntry(SummaryScreenArgs *args, u32 index, u32 *species, bool *egg)
{
    // The bound check comes before the pointer arithmetic below, so an index past the list never
    // forms a record address. On false the outputs are not to be used; callers start them at 0 and
    // false.
    if (args->creatures == nullptr || index >= EntryCount(args)) {
        return false;
    }
    switch (args->kind) {
    case SUMMARY_KIND_CREATURES: {
        // Records lie back to back and their size is asked for at run time, so the byte offset is
        // the index times that size. The cast to size_t makes the product full width.
        auto *entry = reinterpret_cast<CreatureRecord *>(static_cast<u8 *>(args->creatures)
            + static_cast<size_t>(index) * Creature_GetStructSize());
        *species = Creature_GetValue(entry, CREATURE_VALUE_SPECIES, nullptr);
        *egg = Creature_GetValue(entry, CREATURE_VALUE_EGG_FLAG, nullptr) != 0;
        return true;
    }
    case SUMMARY_KIND_PARTY: {
        CreatureRecord *entry = Party_GetCreature(static_cast<Party *>(args->creatures), index);
        if (entry == nullptr) {
            return false;
        }
        *species = Creature_GetValue(entry, CREATURE_VALUE_SPECIES, nullptr);
        *egg = Creature_GetValue(entry, CREATURE_VALUE_EGG_FLAG, nullptr) != 0;
        return true;
    }
    case SUMMARY_KIND_BOXED: {
        // Boxed records have a fixed size here: entry 3 starts at byte 3 * 136 = 408. They are
        // read with the BoxCreature calls, since their layout is not that of a full record.
        auto *entry = reinterpret_cast<BoxCreatureRecord *>(static_cast<u8 *>(args->creatures)
            + static_cast<size_t>(index) * kBoxedRecordSize);
        *species = BoxCreature_GetValue(entry, CREATURE_VALUE_SPECIES, nullptr);
        *egg = BoxCreature_GetValue(entry, CREATURE_VALUE_EGG_FLAG, nullptr) != 0;
        return true;
    }
    default:
        return false;
    }
}

// The first entry that holds a creature; -1 for none or a kind past 2.
s32 FirstCreature(SummaryScreenArgs *args)
{
    for (u32 i = 0; i < EntryCount(args); ++i) {
        u32 species = 0;
        bool egg = false;
        // An egg counts as a creature here, because only the species decides. A list that starts
        // with an egg can therefore open on it.
        if (ReadEntry(args, i, &species, &egg) && species != 0) {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

// Eggs have only the memo and the exit page, the same two that SummaryScreen_IsPageShown lets
// through. When a creature is being chosen for a treat, eggs are skipped whatever the page.
bool CanShowEgg(const SummaryScreen *screen)
{
    return screen->args->mode != SUMMARY_MODE_CHOOSE_FOR_TREAT
        && (screen->page == SUMMARY_PAGE_MEMO || screen->page == SUMMARY_PAGE_EXIT);
}

// Walks from the current index in steps of delta and stops at either end of the list, without
// wrapping. Delta must not be 0, or the walk would stay on a skipped entry. Example: at index 1
// with delta 1 and an egg at 2, the skills page goes on to look at 3, while the memo page returns
// 2. The page is never changed to suit an egg.
s32 FindCreature(SummaryScreen *screen, s32 delta)
{
    const s32 count = static_cast<s32>(EntryCount(screen->args));
    for (s32 i = screen->args->index + delta; i >= 0 && i < count; i += delta) {
        u32 species = 0;
        bool egg = false;
        if (!ReadEntry(screen->args, static_cast<u32>(i), &species, &egg) || species == 0) {
            continue;
        }
        if (!egg || CanShowEgg(screen)) {
            return i;
        }
    }
    return -1;
}

// Uses the species and form in screen->data, so the creature's data must be loaded first. An egg
// stays silent and is not logged.
void PlayCry(SummaryScreen *screen)
{
    if (SummaryScreen_IsEgg(screen)) {
        return;
    }
    // The animation data fills in the delay, so the cry is timed to the picture's movement; 0 is
    // the starting value.
    u8 delay = 0;
    CreatureAnim_GetKind(screen->pictureArchive, &delay, screen->data.species, 1);
    // The log stops taking entries at 32 but the cry still plays, so a long session cannot write
    // past the array.
    if (screen->cryCount < SUMMARY_SOUND_LOG) {
        screen->cries[screen->cryCount++] = screen->data.species;
    }
    // This kind plays voice data from the arguments instead of a stored cry. It has already been
    // logged above like any other species.
    if (screen->data.species == kRecordedCryKind) {
        Sound_PlayRecordedCry(screen->args->recordedCry, 0, 100, SUMMARY_HEAP, delay);
        return;
    }
    Sound_PlayCry(screen->data.species, delay, screen->data.form);
}

// Makes the loaders, the number font and the strings on the screen's heap. What cannot be made
// stays null from the clearing in Init, and FreeTexts tests for that.
void CreateTexts(SummaryScreen *screen)
{
    // Without the texts the template stays unmade too: its setters read banks.
    if (SummaryScreen_HasArchive(kMessageArchive)) {
        screen->messages = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, kMessageArchive, TRAINER_MEMO_BANK,
            SUMMARY_HEAP);
        screen->ribbonMessages = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, kMessageArchive, kRibbonBank,
            SUMMARY_HEAP);
        screen->moveNames = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, kMessageArchive, kMoveNameBank, SUMMARY_HEAP);
        screen->stringTemplate = StringTemplate_New(SUMMARY_HEAP);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        screen->numberFont = NumberFont_New(1, 2, 0, SUMMARY_HEAP);
    }
    screen->scratch = String_New(kScratchLength, SUMMARY_HEAP);
    screen->playerName = String_New(kPlayerNameLength, SUMMARY_HEAP);
    screen->data.speciesName = String_New(12, SUMMARY_HEAP);
    screen->data.nickname = String_New(12, SUMMARY_HEAP);
    screen->data.trainerName = String_New(8, SUMMARY_HEAP);
    // The name is optional in the arguments. Without it the player name string stays as it was
    // created.
    if (screen->args->playerName != nullptr && screen->playerName != nullptr) {
        String_CopyCharsN(screen->playerName, screen->args->playerName, kPlayerNameLength);
    }
}

// Releases what CreateTexts made and skips what is null. The pointers are not reset, so it must
// run only once, which holds because Exit frees the whole screen record soon after.
void FreeTexts(SummaryScreen *screen)
{
    for (MessageLoader *loader : { screen->messages, screen->ribbonMessages, screen->moveNames }) {
        if (loader != nullptr) {
            MessageLoader_Free(loader);
        }
    }
    if (screen->numberFont != nullptr) {
        NumberFont_Free(screen->numberFont);
    }
    if (screen->stringTemplate != nullptr) {
        StringTemplate_Free(screen->stringTemplate);
    }
    for (String *text : { screen->scratch, screen->playerName, screen->data.speciesName, screen->data.nickname,
             screen->data.trainerName }) {
        if (text != nullptr) {
            String_Free(text);
        }
    }
}

// Picks the opening page from the mode without looking at the page mask, so the launcher must list
// pages that fit the mode. The creature's data must be loaded, since the default case asks whether
// it is an egg.
void ShowFirstPage(SummaryScreen *screen)
{
    const u8 mode = screen->args->mode;
    if (mode == SUMMARY_MODE_CHOOSE_FOR_TREAT || mode == SUMMARY_MODE_SHOW_TREAT) {
        screen->page = SUMMARY_PAGE_CONDITION;
    } else if (mode == SUMMARY_MODE_LEARN_MOVE) {
        screen->page = SUMMARY_PAGE_BATTLE_MOVES;
    } else {
        // The info page is closed to eggs, so an egg starts on the memo page.
        screen->page = SummaryScreen_IsEgg(screen) ? SUMMARY_PAGE_MEMO : SUMMARY_PAGE_INFO;
    }
    SummaryScreen_PlaceHintIcon(screen, -1);
    SummaryScreen_PlaceTabIcons(screen);
    SummaryScreen_ShowTypeIcons(screen);
    SummaryScreen_ShowRibbonIcons(screen);
    SummaryScreen_ShowMarks(screen);
    SummaryScreen_ResetSparkles(screen);
    // Windows must be allocated before the page is drawn, because drawing prints into them. They
    // are chosen for screen->page, which is why the page is set first.
    SummaryScreen_AllocPageWindows(screen);
    SummaryScreen_DrawPage(screen);
    SummaryScreen_LoadPageBackground(screen);
    SummaryChart_Reset(screen);
    // In this mode the list starts already open, so it is laid over the finished page without the
    // slide that A would start.
    if (mode == SUMMARY_MODE_LEARN_MOVE) {
        SummaryScreen_ShowOpenedMoveList(screen);
    }
}

// Does the video memory transfers in the vertical blank, when the display is not reading it. Init
// registers it last and Exit removes it first, so it does not run on a half-built or partly freed
// screen.
void VBlank(void *data)
{
    auto *screen = static_cast<SummaryScreen *>(data);
    if (screen->bgConfig != nullptr) {
        Bg_RunScheduledUpdates(screen->bgConfig);
    }
    if (screen->pictures != nullptr) {
        CreatureSprite_UploadToVram(screen->pictures);
    }
    SummaryScreen_TransferSprites(screen);
}

// Each branch belongs to a page; on a page without one, A does nothing and makes no sound. The
// treat test comes first because only that mode gives A a meaning on the condition page.
void PressA(SummaryScreen *screen, u32 *state)
{
    const u8 page = screen->page;
    if (screen->args->mode == SUMMARY_MODE_CHOOSE_FOR_TREAT && page == SUMMARY_PAGE_CONDITION) {
        SummaryScreen_PlaySound(screen, SUMMARY_SOUND_DECIDE);
        SummaryScreen_CheckTreat(screen, state);
    } else if (page == SUMMARY_PAGE_BATTLE_MOVES || page == SUMMARY_PAGE_CONTEST_MOVES) {
        SummaryScreen_PlaySound(screen, SUMMARY_SOUND_MOVE_LIST);
        // The slide steps count their progress in subState across frames, so it must be 0 when a
        // slide begins.
        screen->subState = 0;
        // Clears the low nibble and keeps the high one, so 0x23 becomes 0x20 and the list opens on
        // its first row.
        screen->moveCursor = static_cast<u8>(screen->moveCursor & 0xF0);
        *state = page == SUMMARY_PAGE_BATTLE_MOVES ? SUMMARY_STATE_OPEN_MOVES : SUMMARY_STATE_OPEN_CONTEST_MOVES;
    } else if (page == SUMMARY_PAGE_RIBBONS && screen->ribbonCount != 0) {
        SummaryScreen_PlaySound(screen, SUMMARY_SOUND_DECIDE);
        screen->subState = 0;
        *state = SUMMARY_STATE_OPEN_RIBBONS;
    } else if (page == SUMMARY_PAGE_EXIT) {
        SummaryScreen_PlaySound(screen, SUMMARY_SOUND_DECIDE);
        screen->args->cancelled = 1;
        *state = SUMMARY_STATE_FADE_OUT;
    }
}

// A slide step that goes on to the next state when it has finished.
void RunSlide(SummaryScreen *screen, u32 *state, bool (*step)(SummaryScreen *), u32 next)
{
    if (step(screen)) {
        *state = next;
    }
}

// Handles one action per frame, in a fixed order: a touched exit tab, Left, Right, Up, Down, B, A,
// then the tabs. Each branch returns, so two keys held together cannot step both the page and the
// creature.
void RunPages(SummaryScreen *screen, u32 *state)
{
    // RunTouch sets this high nibble to 1 when the exit tab is touched. It is acted on here, after
    // the press has finished and the state has returned to the pages.
    if ((screen->tabByte >> 4) == 1) {
        screen->args->cancelled = 1;
        *state = SUMMARY_STATE_FADE_OUT;
        return;
    }
    // Directions use the repeating keys so that holding one keeps stepping. A and B below use new
    // presses, so holding them does not trigger an action again.
    const u32 repeat = Input_RepeatKeys();
    if ((repeat & INPUT_KEY_LEFT) != 0) {
        SummaryScreen_StepPage(screen, -1);
        return;
    }
    if ((repeat & INPUT_KEY_RIGHT) != 0) {
        SummaryScreen_StepPage(screen, 1);
        return;
    }
    if ((repeat & INPUT_KEY_UP) != 0) {
        SummaryScreen_StepCreature(screen, -1);
        return;
    }
    if ((repeat & INPUT_KEY_DOWN) != 0) {
        SummaryScreen_StepCreature(screen, 1);
        return;
    }
    const u32 pressed = Input_NewKeys();
    if ((pressed & INPUT_KEY_B) != 0) {
        SummaryScreen_PlaySound(screen, SUMMARY_SOUND_DECIDE);
        screen->args->cancelled = 1;
        *state = SUMMARY_STATE_FADE_OUT;
        return;
    }
    if ((pressed & INPUT_KEY_A) != 0) {
        PressA(screen, state);
        return;
    }
    const s32 tab = SummaryTabs_GetPressed(screen);
    // A negative result means no tab was pressed. The counters are reset before the state changes
    // because SummaryTabs_UpdatePress continues from them frame by frame.
    if (tab >= 0) {
        screen->touchCounter = 0;
        screen->touchSubState = 0;
        screen->touchedTab = static_cast<u8>(tab);
        // The touch state does not know where it came from and goes back to whatever is stored
        // here.
        screen->returnState = SUMMARY_STATE_PAGES;
        *state = SUMMARY_STATE_TOUCH;
    }
}

// Runs while a tab press is being animated. SummaryTabs_UpdatePress advances it and returns 1 at
// the end; the page itself changes earlier, while touchSubState is 1.
void RunTouch(SummaryScreen *screen, u32 *state)
{
    if (SummaryTabs_UpdatePress(screen) == 1) {
        *state = screen->returnState;
        return;
    }
    if (screen->touchSubState != 1) {
        return;
    }
    const u32 page = SummaryTabs_GetButtonPage(screen, screen->touchedTab);
    if (page == SUMMARY_PAGE_EXIT) {
        // Keeps the tab layout in the low nibble and marks the exit in the high one: 0x03 becomes
        // 0x13. RunPages then closes the screen.
        screen->tabByte = static_cast<u8>((screen->tabByte & 0x0F) | 0x10);
    }
    // A tab press does not pass through SummaryScreen_IsPageShown, so the egg rule is applied
    // again here. If this runs on several frames, SummaryScreen_ShowPage returns early once the
    // page is current.
    if (!SummaryScreen_IsEgg(screen) || page == SUMMARY_PAGE_MEMO || page == SUMMARY_PAGE_EXIT) {
        SummaryScreen_ShowPage(screen, page);
    }
}

// Runs exactly one state per call; a state written here takes effect on the next frame.
void RunState(SummaryScreen *screen, u32 *state)
{
    switch (*state) {
    case SUMMARY_STATE_FADE_IN:
        ScreenFade_Start(0, SUMMARY_HEAP);
        *state = SUMMARY_STATE_WAIT_FADE_IN;
        return;
    case SUMMARY_STATE_WAIT_FADE_IN:
        // The picture's movement and the cry wait for the fade to end, so they are seen and heard
        // on a visible screen. Choosing for a treat goes to the normal pages state, where PressA
        // gives A its special meaning.
        if (ScreenWipe_IsDone()) {
            SummaryPicture_StartAnimation(screen);
            PlayCry(screen);
            const u8 mode = screen->args->mode;
            *state = mode == SUMMARY_MODE_LEARN_MOVE ? SUMMARY_STATE_FORGET_MOVE
                : mode == SUMMARY_MODE_SHOW_TREAT    ? SUMMARY_STATE_TREAT
                                                     : SUMMARY_STATE_PAGES;
        }
        return;
    case SUMMARY_STATE_PAGES:
        RunPages(screen, state);
        return;
    case SUMMARY_STATE_OPEN_MOVES:
        RunSlide(screen, state, SummaryScreen_OpenBattleMoves, SUMMARY_STATE_MOVE_LIST);
        return;
    case SUMMARY_STATE_CLOSE_MOVES:
        RunSlide(screen, state, SummaryScreen_CloseBattleMoves, SUMMARY_STATE_PAGES);
        return;
    case SUMMARY_STATE_OPEN_CONTEST_MOVES:
        RunSlide(screen, state, SummaryScreen_OpenContestMoves, SUMMARY_STATE_MOVE_LIST);
        return;
    case SUMMARY_STATE_CLOSE_CONTEST_MOVES:
        RunSlide(screen, state, SummaryScreen_CloseContestMoves, SUMMARY_STATE_PAGES);
        return;
    case SUMMARY_STATE_MOVE_LIST:
        SummaryScreen_RunMoveList(screen, state);
        return;
    case SUMMARY_STATE_SWAP:
        SummaryScreen_RunSwap(screen, state);
        return;
    case SUMMARY_STATE_FORGET_MOVE:
        SummaryScreen_RunForgetMove(screen, state);
        return;
    case SUMMARY_STATE_FORGET_MESSAGE:
        SummaryScreen_RunForgetMessage(screen, state);
        return;
    case SUMMARY_STATE_OPEN_RIBBONS:
        RunSlide(screen, state, SummaryScreen_OpenRibbons, SUMMARY_STATE_RIBBON_BROWSER);
        return;
    case SUMMARY_STATE_CLOSE_RIBBONS:
        RunSlide(screen, state, SummaryScreen_CloseRibbons, SUMMARY_STATE_PAGES);
        return;
    case SUMMARY_STATE_RIBBON_BROWSER:
        SummaryScreen_RunRibbonBrowser(screen, state);
        return;
    case SUMMARY_STATE_TREAT:
        SummaryScreen_RunTreat(screen, state);
        return;
    case SUMMARY_STATE_TREAT_MESSAGES:
        SummaryScreen_RunTreatMessages(screen, state);
        return;
    case SUMMARY_STATE_TREAT_DONE:
        SummaryScreen_RunTreatDone(screen, state);
        return;
    case SUMMARY_STATE_TOUCH:
        RunTouch(screen, state);
        return;
    case SUMMARY_STATE_FADE_OUT:
        ScreenFade_Start(1, SUMMARY_HEAP);
        *state = SUMMARY_STATE_WAIT_FADE_OUT;
        return;
    case SUMMARY_STATE_WAIT_FADE_OUT:
        // Only this state sets finished, so the screen is not torn down before the fade out is
        // done.
        if (ScreenWipe_IsDone()) {
            screen->finished = true;
        }
        return;
    // An unknown state number falls back to the pages, where the keys can still close the screen.
    default:
        *state = SUMMARY_STATE_PAGES;
        return;
    }
}

// A run that cannot show a creature closes at once, cancelled.
bool CloseAtOnce(SummaryScreenArgs *args)
{
    if (args->kind > SUMMARY_KIND_BOXED) {
        return true;
    }
    // Every page reads the kind data (types, gender, picture).
    if (!SummaryScreen_HasArchive(kKindArchive)) {
        return true;
    }
    u32 species = 0;
    bool egg = false;
    if (ReadEntry(args, args->index, &species, &egg) && species != 0) {
        return false;
    }
    const s32 first = FirstCreature(args);
    if (first < 0) {
        return true;
    }
    args->index = static_cast<u8>(first);
    return false;
}

} // namespace

// Builds the mask from a list: pages 3 and 5 give 0x08 | 0x20 = 0x28. A null list leaves it 0.
// Values are reduced to 0-31 to keep the shift valid, and bits above 7 are lost in the 8-bit mask.
void SummaryScreen_SetPages(SummaryScreenArgs *args, const u8 *pages, u32 count)
{
    if (args == nullptr) {
        return;
    }
    args->pageMask = 0;
    for (u32 i = 0; i < count && i < kMaxPages && pages != nullptr; ++i) {
        if (pages[i] == SUMMARY_PAGE_END) {
            break;
        }
        args->pageMask = static_cast<u8>(args->pageMask | (1u << (pages[i] & 31)));
    }
}

// The name is stored as a pointer, not copied, so the trainer record must stay alive until Init
// has read it.
void SummaryScreen_SetPlayerInfo(SummaryScreenArgs *args, const TrainerInfo *info)
{
    if (args == nullptr || info == nullptr) {
        return;
    }
    args->playerName = TrainerInfo_GetNameChars(info);
    args->playerId = TrainerInfo_GetId(info);
    args->playerGender = static_cast<u8>(TrainerInfo_GetGender(info));
}

// Returns 0 for no move in three cases: another mode, a number past the table, or a launcher that
// passed 0.
u32 SummaryScreen_GetMoveToLearn(const SummaryScreen *screen)
{
    const u32 move = screen->args->moveToLearn;
    // A move past the move table is no move.
    return screen->args->mode == SUMMARY_MODE_LEARN_MOVE && move < MOVE_COUNT ? move : 0;
}

// The log keeps the first 32 effects and then stops growing, while playing goes on as before.
void SummaryScreen_PlaySound(SummaryScreen *screen, u16 effect)
{
    if (screen->soundCount < SUMMARY_SOUND_LOG) {
        screen->sounds[screen->soundCount++] = effect;
    }
    Sound_PlayEffect(effect);
}

bool SummaryScreen_IsEgg(const SummaryScreen *screen)
{
    return (screen->data.statusWord & SUMMARY_STATUS_EGG) != 0;
}

// The range check comes before the shift. For an egg, the memo and exit pages still need their bit
// in the mask.
bool SummaryScreen_IsPageShown(const SummaryScreen *screen, u32 page)
{
    if (page >= SUMMARY_PAGE_COUNT) {
        return false;
    }
    if (SummaryScreen_IsEgg(screen) && page != SUMMARY_PAGE_MEMO && page != SUMMARY_PAGE_EXIT) {
        return false;
    }
    return (screen->args->pageMask & (1u << page)) != 0;
}

// Counts the mask's bits only, so an egg gets the same number as any other creature: 0x8F gives 5.
u32 SummaryScreen_CountPages(const SummaryScreen *screen)
{
    u32 n = 0;
    for (u32 page = 0; page < SUMMARY_PAGE_COUNT; ++page) {
        n += (screen->args->pageMask >> page) & 1;
    }
    return n;
}

// Moves by delta, wrapping at both ends and skipping pages that are not shown. With mask 0x8F,
// Right on page 3 skips 4, 5 and 6 and lands on 7; Right again wraps to 0. The search ends at the
// latest on the current page, and then nothing is drawn or played.
void SummaryScreen_StepPage(SummaryScreen *screen, s32 delta)
{
    s32 page = screen->page;
    do {
        page += delta;
        if (page < 0) {
            page = SUMMARY_PAGE_COUNT - 1;
        } else if (page >= static_cast<s32>(SUMMARY_PAGE_COUNT)) {
            page = 0;
        }
    } while (page != screen->page && !SummaryScreen_IsPageShown(screen, static_cast<u32>(page)));
    if (page == screen->page) {
        return;
    }
    SummaryScreen_PlaySound(screen, SUMMARY_SOUND_PAGE);
    SummaryTabs_DrawAll(screen);
    SummaryScreen_ShowConditionStars(screen, false);
    SummaryScreen_ShowPage(screen, static_cast<u32>(page));
}

// Rebuilds the page area for a new page. It checks only the range, not the mask or the egg rule,
// so callers must do that.
void SummaryScreen_ShowPage(SummaryScreen *screen, u32 page)
{
    if (page == screen->page || page >= SUMMARY_PAGE_COUNT) {
        return;
    }
    const bool learning = screen->args->mode == SUMMARY_MODE_LEARN_MOVE;
    if (learning) {
        SummaryScreen_ClearMoveInfo(screen);
    }
    // The old windows are freed while screen->page still names the old page, and new ones are
    // allocated once it names the new one. Swapping these steps would pair windows with the wrong
    // page.
    SummaryScreen_FreePageWindows(screen);
    screen->page = static_cast<u8>(page);
    SummaryScreen_PlaceHintIcon(screen, -1);
    SummaryScreen_PlaceTabIcons(screen);
    SummaryScreen_ShowTypeIcons(screen);
    SummaryScreen_ShowRibbonIcons(screen);
    SummaryScreen_ResetSparkles(screen);
    SummaryScreen_AllocPageWindows(screen);
    SummaryScreen_ShowConditionStars(screen, false);
    SummaryScreen_ClearPageArea(screen);
    SummaryScreen_DrawPage(screen);
    SummaryScreen_LoadPageBackground(screen);
    if (page == SUMMARY_PAGE_CONDITION) {
        SummaryChart_Reset(screen);
    }
    // Drawing a page gives its closed form, so the open list has to be laid over it again after
    // each change in this mode.
    if (learning) {
        SummaryScreen_ShowOpenedMoveList(screen);
    }
}

// Returns false and changes nothing at the end of the list. Otherwise the page stays and its
// contents are redrawn for the new creature.
bool SummaryScreen_StepCreature(SummaryScreen *screen, s32 delta)
{
    const s32 found = FindCreature(screen, delta);
    if (found < 0) {
        return false;
    }
    // The index must be stored before the data is loaded, and the data before the cry and the
    // drawing, as each step uses the one before. It fits in 8 bits because count does too.
    screen->args->index = static_cast<u8>(found);
    SummaryScreen_LoadCreatureData(screen);
    PlayCry(screen);
    SummaryScreen_DrawCreatureWindows(screen);
    // These pages have a graphic besides their text, which SummaryScreen_DrawPage is not relied on
    // to refresh. The chart gets new targets instead of a reset, so it moves from the old shape to
    // the new one.
    if (screen->page == SUMMARY_PAGE_INFO) {
        SummaryScreen_DrawExpBar(screen);
    } else if (screen->page == SUMMARY_PAGE_SKILLS) {
        SummaryScreen_DrawHpBar(screen);
    } else if (screen->page == SUMMARY_PAGE_CONDITION) {
        SummaryChart_SetTargets(screen);
    }
    SummaryPicture_Reload(screen);
    SummaryScreen_PlaceHintIcon(screen, -1);
    SummaryScreen_PlaceTabIcons(screen);
    SummaryScreen_ShowTypeIcons(screen);
    SummaryScreen_ShowCreatureIcons(screen);
    SummaryScreen_ShowMarks(screen);
    SummaryScreen_ShowRibbonIcons(screen);
    SummaryScreen_ResetSparkles(screen);
    SummaryScreen_ShowConditionStars(screen, false);
    SummaryScreen_DrawPage(screen);
    return true;
}

// Scratch is needed only for boxed lists, and it must then live as long as the returned pointer is
// used. For the other kinds it is left untouched.
const CreatureRecord *SummaryScreen_GetCreature(SummaryScreen *screen, u32 index, CreatureRecord *scratch)
{
    SummaryScreenArgs *args = screen->args;
    if (args->creatures == nullptr || index >= EntryCount(args)) {
        return nullptr;
    }
    switch (args->kind) {
    case SUMMARY_KIND_CREATURES:
        return reinterpret_cast<CreatureRecord *>(static_cast<u8 *>(args->creatures)
            + static_cast<size_t>(index) * Creature_GetStructSize());
    case SUMMARY_KIND_PARTY:
        return Party_GetCreature(static_cast<Party *>(args->creatures), index);
    case SUMMARY_KIND_BOXED:
        BoxCreature_ToCreature(SummaryScreen_GetBoxedEntry(screen, index), scratch);
        return scratch;
    default:
        return nullptr;
    }
}

// Gives the record in the list itself, so writes through the pointer change the launcher's data.
BoxCreatureRecord *SummaryScreen_GetBoxedEntry(SummaryScreen *screen, u32 index)
{
    SummaryScreenArgs *args = screen->args;
    if (args->kind != SUMMARY_KIND_BOXED || args->creatures == nullptr || index >= EntryCount(args)) {
        return nullptr;
    }
    return reinterpret_cast<BoxCreatureRecord *>(static_cast<u8 *>(args->creatures)
        + static_cast<size_t>(index) * kBoxedRecordSize);
}

// Returns 1 even when the screen cannot open. The process data is then null, which tells Main to
// end at once and Exit to free nothing.
s32 SummaryScreen_Init(Process *process, u32 *)
{
    auto *args = static_cast<SummaryScreenArgs *>(Process_GetArgs(process));
    process->data = nullptr;
    if (args == nullptr) {
        return 1;
    }
    // CloseAtOnce does not set cancelled; Main does that when it finds no screen. It runs before
    // the display is touched, so a refused run changes no graphics settings.
    if (CloseAtOnce(args)) {
        return 1;
    }
    // The former callbacks are removed before the layers are reset, so they cannot run against the
    // new setup.
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    GX_BlendNone();
    Input_SetKeyRepeat(INPUT_REPEAT_RATE, INPUT_REPEAT_DELAY);
    if (Heap_Create(kParentHeap, SUMMARY_HEAP, SUMMARY_HEAP_SIZE) == 0) {
        std::fprintf(stderr, "summary: heap %u could not be made\n", SUMMARY_HEAP);
        args->cancelled = 1;
        return 1;
    }
    auto *screen = static_cast<SummaryScreen *>(Process_AllocData(process, sizeof(SummaryScreen), SUMMARY_HEAP));
    // The heap already exists at this point, and Exit will return early without a screen, so it
    // must be destroyed here.
    if (screen == nullptr) {
        Heap_Destroy(SUMMARY_HEAP);
        args->cancelled = 1;
        return 1;
    }
    // Clearing the record makes every pointer null and every counter 0. The null tests in VBlank,
    // FreeTexts and Exit depend on it.
    std::memset(screen, 0, sizeof(*screen));
    screen->args = args;
    // This changes the launcher's own record: a mask of 0xFF is 0x8F afterwards.
    if (args->contestPages != 1) {
        args->pageMask = static_cast<u8>(args->pageMask & ~kPageListDropContest);
    }
    if (Archive_Exists(CREATURE_ANIM_ARCHIVE)) {
        screen->pictureArchive = Archive_Open(CREATURE_ANIM_ARCHIVE, SUMMARY_HEAP);
    }
    screen->animPlayer = CreatureSpriteAnim_NewPlayer(SUMMARY_HEAP, 1, 1);
    Font_UseGlyphsInMemory(0, SUMMARY_HEAP);
    TouchScreen_ResetSampling();
    TouchScreen_StartSampling(kTouchSamples);
    SummaryScreen_InitScreens(screen);
    GX_SetMainBlendAlpha(kBlendFirst, kBlendSecond, kBlendA, kBlendB);
    SummaryChart_Init3D(screen);
    // Texts come before the creature's data, since loading needs the name strings, and the data
    // comes before the sprites, picture and pages that show it.
    CreateTexts(screen);
    SummaryScreen_LoadCreatureData(screen);
    SummaryScreen_InitSprites(screen);
    SummaryPicture_Create(screen);
    SummaryScreen_ShowCreatureIcons(screen);
    SummaryScreen_AddFixedWindows(screen);
    ShowFirstPage(screen);
    SummaryTabs_Init(screen);
    SummaryChart_InitCamera(screen);
    VBlank_SetCallback(VBlank, screen);
    Display_EnableBothScreens();
    Sound_SetSceneAndPlayBgm(kSoundScene, 0, 0);
    return 1;
}

// Returns 1 to end the run and 0 to be called again. After the finishing state it returns before
// any sprite or chart work.
s32 SummaryScreen_Main(Process *process, u32 *state)
{
    SummaryScreen *screen = ScreenOf(process);
    auto *args = static_cast<SummaryScreenArgs *>(Process_GetArgs(process));
    if (screen == nullptr) {
        if (args != nullptr) {
            args->cancelled = 1;
        }
        return 1;
    }
    RunState(screen, state);
    if (screen->finished) {
        return 1;
    }
    SummaryScreen_UpdateSprites(screen);
    SummaryChart_DrawFrame(screen);
    return 0;
}

// Takes the screen down in reverse dependence: callback and wipe first, then what they used, then
// the record and its heap. It returns early when Init made no screen.
s32 SummaryScreen_Exit(Process *process, u32 *)
{
    SummaryScreen *screen = ScreenOf(process);
    if (screen == nullptr) {
        return 1;
    }
    VBlank_SetCallback(nullptr, nullptr);
    // A wipe still running holds blocks of heap 19.
    if (!ScreenWipe_IsDone()) {
        ScreenWipe_Abort();
    }
    SummaryChart_Free3D(screen);
    SummaryScreen_FreeSprites(screen);
    SummaryScreen_FreePageWindows(screen);
    SummaryScreen_FreeScreens(screen);
    TouchScreen_StopSampling();
    FreeTexts(screen);
    if (screen->pictureArchive != nullptr) {
        Archive_Close(screen->pictureArchive);
    }
    // The glyphs were loaded into this screen's heap, so the font must go back to its file before
    // that heap is destroyed.
    Font_UseGlyphsFromFile(0);
    GX_BlendNone();
    Input_SetKeyRepeat(INPUT_REPEAT_RATE, INPUT_REPEAT_DELAY);
    // The screen record itself lies in the heap, so it is freed before the heap and must not be
    // used after this.
    Process_FreeData(process);
    Heap_Destroy(SUMMARY_HEAP);
    return 1;
}

const ProcessTemplate SummaryScreen_ProcessTemplate { SummaryScreen_Init, SummaryScreen_Main, SummaryScreen_Exit, -1 };
