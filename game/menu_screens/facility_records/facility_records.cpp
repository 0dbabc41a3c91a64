/*
 * Runs the facility records screen as a process whose main function moves through set-up, wipe in,
 * input, wipe out and tear-down, one small piece per call. Mode 1 browses a downloaded list with a
 * cursor; mode 0 shows a page of records that A or B closes. The browsing rules work on the cursor
 * and key bits alone and draw nothing; BrowseStep turns their result into sound, sprites and
 * redrawn text. Set-up and tear-down share the step counter, which therefore has to be 0 when
 * either begins.
 */
#include "game/menu_screens/facility_records/facility_records.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/party/country_table.h"
#include "game/sound/sound.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"

#include <cstring>

namespace {

constexpr u32 kHeapSize = 0x10000;

// The order matters: the zeroed record starts in the first state, and the main function tests for
// the range from wipe in to wipe out.
enum State : u8 {
    STATE_SET_UP,
    STATE_WIPE_IN,
    STATE_INPUT,
    STATE_WIPE_OUT,
    STATE_TEAR_DOWN,
};

FacilityRecordsScreen *sRunning = nullptr;

void VBlank(SysTask *, void *data)
{
    FacilityRecordsDraw_VBlank(static_cast<FacilityRecordsScreen *>(data));
}

// Fills entries and names together, one string per entry. Needs the texts loaded by the set-up
// step before it, because default names are copied from them.
void BuildEntries(FacilityRecordsScreen *screen)
{
    for (u32 i = 0; i < FACILITY_LIST_ENTRIES; ++i) {
        FacilityListEntry &entry = screen->entries[i];
        if (screen->downloads != nullptr) {
            FacilityRecords_ReadEntry(screen->downloads + FACILITY_LIST_OFFSET + i * FACILITY_LIST_RECORD_SIZE, &entry);
        } else {
            // Without downloads the entry is all zero with a terminator as its first character, so
            // it takes the branch for stored names below and gets an empty name.
            std::memset(&entry, 0, sizeof entry);
            entry.name[0] = 0xFFFF;
        }
        // One more than the name length, for the terminator. A failed allocation leaves a null,
        // which tear-down skips.
        screen->names[i] = String_New(FACILITY_LIST_NAME_LENGTH + 1, screen->heapId);
        if (screen->names[i] == nullptr) {
            continue;
        }
        if (entry.defaultName != 0) {
            // The texts array begins at bank entry 9, hence the subtraction.
            const String *name = screen->texts[FacilityRecords_DefaultNameEntry(entry.gender) - 9];
            if (name != nullptr) {
                String_Copy(screen->names[i], name);
            }
        } else {
            String_CopyChars(screen->names[i], entry.name);
        }
    }
}

// One set-up step; true when the set-up is complete.
bool SetUpStep(FacilityRecordsScreen *screen)
{
    switch (screen->step) {
    case 0:
        VBlank_SetCallback(nullptr, nullptr);
        HBlank_ClearCallback();
        FacilityRecordsDraw_SetUpLayers(screen);
        break;
    case 1:
        FacilityRecordsDraw_LoadGraphicsAndTexts(screen);
        break;
    case 2:
        FacilityRecordsDraw_AddWindows(screen);
        if (screen->mode == 1) {
            BuildEntries(screen);
            FacilityRecordsDraw_Title(screen);
            FacilityRecordsDraw_Grid(screen, 0);
        } else {
            FacilityRecordsDraw_Records(screen);
            // Together with the increment after the switch this takes step 2 to 4, past the
            // sprites of step 3. Mode 0 is thus set up in four calls and mode 1 in five.
            screen->step++; // no sprites
        }
        break;
    case 3:
        FacilityRecordsDraw_AddSprites(screen);
        // The cursor is still all zero here, which puts the cursor sprite at (54, 68).
        screen->view = FacilityRecords_GetSpriteView(&screen->cursor);
        screen->view.shown[FACILITY_SPRITE_UP] = false;
        screen->view.shown[FACILITY_SPRITE_CLOSE] = false;
        FacilityRecordsDraw_ShowSprites(screen);
        FacilityRecordsDraw_BottomLine(screen);
        break;
    default:
        // The VBlank task is made last, so it never runs on a half-built screen. Step goes back to
        // 0 because tear-down counts with it too.
        screen->vblankTask = SysTask_CreateOnVBlankList(VBlank, screen, 0);
        screen->step = 0;
        return true;
    }
    screen->step++;
    return false;
}

// Takes two calls: the first frees, the second resets the display and returns true. The VBlank
// task goes first, since it works on the screen being freed.
bool TearDownStep(FacilityRecordsScreen *screen)
{
    if (screen->step == 0) {
        if (screen->vblankTask != nullptr) {
            SysTask_Remove(screen->vblankTask);
            screen->vblankTask = nullptr;
        }
        FacilityRecordsDraw_TearDown(screen);
        for (String *&name : screen->names) {
            if (name != nullptr) {
                String_Free(name);
                // Cleared because the exit function can run this step over again.
                name = nullptr;
            }
        }
        screen->step++;
        return false;
    }
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    return true;
}

// One frame of browsing the list; true when the screen is to close.
bool BrowseStep(FacilityRecordsScreen *screen)
{
    bool sound = false;
    // A and B act on new presses only, while the directions use the repeating keys, so holding
    // Down scrolls but holding A doesn't flicker the bottom line.
    const u32 result = FacilityRecords_Browse(&screen->cursor, Input_NewKeys(), Input_RepeatKeys(), &sound);
    // Played before the end is tested, so closing the screen sounds as well.
    if (sound) {
        Sound_PlayEffect(FACILITY_RECORDS_SOUND);
    }
    if (result == FACILITY_BROWSE_END) {
        return true;
    }
    if (result == FACILITY_BROWSE_CHANGED) {
        screen->view = FacilityRecords_GetSpriteView(&screen->cursor);
        FacilityRecordsDraw_ShowSprites(screen);
        FacilityRecordsDraw_Grid(screen, screen->cursor.top);
        FacilityRecordsDraw_BottomLine(screen);
    }
    return false;
}

void StartWipe(u32 type)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, type, type, SCREEN_WIPE_BLACK, 6, 1, FACILITY_RECORDS_HEAP);
}

s32 FacilityRecordsInit(Process *process, u32 *)
{
    // Data stays null on every failure below. The function still returns 1, and the main function
    // then ends the process at once because it finds no data.
    process->data = nullptr;
    auto *args = static_cast<FacilityRecordsArgs *>(Process_GetArgs(process));
    if (args == nullptr || args->save == nullptr) {
        return 1;
    }
    if (!Heap_Exists(FACILITY_RECORDS_HEAP)
        && Heap_Create(HEAP_ID_APPLICATION, FACILITY_RECORDS_HEAP, kHeapSize * HEAP_HOST_SIZE_FACTOR) == 0) {
        return 1;
    }
    auto *screen = static_cast<FacilityRecordsScreen *>(
        Process_AllocData(process, sizeof(FacilityRecordsScreen), FACILITY_RECORDS_HEAP));
    if (screen == nullptr) {
        return 1;
    }
    // Zero is the starting value for the state, step, done flag and cursor, and marks the task and
    // strings as not made.
    std::memset(screen, 0, sizeof(*screen));
    screen->heapId = FACILITY_RECORDS_HEAP;
    // Out-of-range arguments fall back to 0: a first of 5 gives mode 0, and a second of 3 gives
    // kind 0.
    screen->mode = args->first == 1 ? 1 : 0;
    screen->kind = args->second <= 2 ? args->second : 0;
    screen->options = SaveData_GetOptions(args->save);
    screen->data = SaveData_GetFacilityData(args->save);
    screen->player = SaveData_GetFacilityPlayer(args->save);
    screen->downloads = reinterpret_cast<const u8 *>(SaveData_GetFacilityDownloads(args->save));
    screen->bottomEntry = 0xFF;
    Input_SetKeyRepeat(INPUT_REPEAT_RATE, INPUT_REPEAT_DELAY);
    sRunning = screen;
    return 1;
}

s32 FacilityRecordsMain(Process *process, u32 *)
{
    auto *screen = static_cast<FacilityRecordsScreen *>(Process_GetData(process));
    if (screen == nullptr) {
        return 1;
    }
    // Sprites exist in mode 1 alone, and only from the end of set-up until tear-down.
    if (screen->state >= STATE_WIPE_IN && screen->state <= STATE_WIPE_OUT && screen->mode == 1) {
        FacilityRecordsDraw_UpdateSprites(screen);
    }
    switch (screen->state) {
    case STATE_SET_UP:
        if (SetUpStep(screen)) {
            StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_IN);
            screen->state = STATE_WIPE_IN;
        }
        break;
    case STATE_WIPE_IN:
        if (ScreenWipe_IsDone()) {
            screen->state = STATE_INPUT;
        }
        break;
    case STATE_INPUT: {
        bool end = false;
        if (screen->mode == 0) {
            if ((Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0) {
                Sound_PlayEffect(FACILITY_RECORDS_SOUND);
                end = true;
            }
        } else {
            end = BrowseStep(screen);
        }
        // The state changes along with the wipe, so the wipe is started once and no more input is
        // read.
        if (end) {
            StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT);
            screen->state = STATE_WIPE_OUT;
        }
        break;
    }
    case STATE_WIPE_OUT:
        if (ScreenWipe_IsDone()) {
            screen->state = STATE_TEAR_DOWN;
        }
        break;
    default:
        if (TearDownStep(screen)) {
            // Tells the exit function that everything but the process data and the heap is already
            // freed.
            screen->done = 1;
            return 1;
        }
        break;
    }
    return 0;
}

// Also handles a process stopped midway. Step may then hold a set-up count such as 2, which
// TearDownStep would take for its second call and free nothing, so it is set to 0 first.
s32 FacilityRecordsExit(Process *process, u32 *)
{
    if (auto *screen = static_cast<FacilityRecordsScreen *>(Process_GetData(process)); screen != nullptr) {
        if (screen->done == 0) {
            screen->step = 0;
            while (!TearDownStep(screen)) {
            }
        }
        if (sRunning == screen) {
            sRunning = nullptr;
        }
        Process_FreeData(process);
    }
    // Done last, since the process data lives in this heap. It is outside the test above because
    // the heap can exist although allocating the data failed.
    if (Heap_Exists(FACILITY_RECORDS_HEAP)) {
        Heap_Destroy(FACILITY_RECORDS_HEAP);
    }
    return 1;
}

} // namespace

const ProcessTemplate FacilityRecords_ProcessTemplate { FacilityRecordsInit, FacilityRecordsMain, FacilityRecordsExit,
    -1 };

// Null unless a screen is running. The record is freed when the process exits, so don't keep the
// pointer.
const FacilityRecordsScreen *FacilityRecords_GetRunning()
{
    return sRunning;
}

// The record is read up to byte 32, so it has to be at least 33 bytes long.
void FacilityRecords_ReadEntry(const u8 *record, FacilityListEntry *entry)
{
    std::memset(entry, 0, sizeof *entry);
    // A stored name without its terminator stops at 8 characters.
    for (u32 i = 0; i < FACILITY_LIST_NAME_LENGTH; ++i) {
        // Characters are stored low byte first: 0x21, 0x01 reads as 0x0121. Going byte by byte
        // lets the record start at any address.
        entry->name[i] = static_cast<u16>(record[2 * i] | record[2 * i + 1] << 8);
    }
    entry->name[FACILITY_LIST_NAME_LENGTH] = 0xFFFF;
    entry->country = record[18];
    entry->region = record[19];
    std::memcpy(&entry->phrase, record + 24, sizeof entry->phrase);
    // Bit 0 asks for a default name and bit 1 picks its gender: a byte of 3 means the female
    // default name.
    entry->defaultName = record[32] & 1;
    entry->gender = (record[32] >> 1) & 1;
}

u32 FacilityRecords_DefaultNameEntry(u32 gender)
{
    return gender != 0 ? FACILITY_TEXT_DEFAULT_NAME_FEMALE : FACILITY_TEXT_DEFAULT_NAME_MALE;
}

u32 FacilityRecords_LocationEntry(u32 country, u32 region, u32 countryCount, u32 *shownRegion)
{
    *shownRegion = 0;
    // Tested first, so the country table is only asked about numbers from 1 to countryCount - 1.
    if (country == 0 || country >= countryCount) {
        return FACILITY_TEXT_NO_COUNTRY;
    }
    // A region that can't be shown still leaves the country: the caller gets the country-only text
    // and a shown region of 0.
    if (region == 0 || region >= CountryTable_GetRegionLimit(country) || CountryTable_FindCountry(country) == 0) {
        return FACILITY_TEXT_COUNTRY_ONLY;
    }
    *shownRegion = region;
    return FACILITY_TEXT_LOCATION;
}

u32 FacilityRecords_Browse(FacilityRecordsCursor *cursor, u32 newKeys, u32 repeatKeys, bool *sound)
{
    *sound = false;
    // One action per call, in the order B, A, Up, Down, then sideways; B therefore closes whatever
    // else is pressed.
    if ((newKeys & INPUT_KEY_B) != 0) {
        *sound = true;
        return FACILITY_BROWSE_END;
    }
    bool changed = false;
    if ((newKeys & INPUT_KEY_A) != 0) {
        *sound = true;
        if (cursor->row == FACILITY_RECORDS_CLOSE_ROW) {
            return FACILITY_BROWSE_END;
        }
        cursor->bottomMode ^= 1;
        changed = true;
    } else if ((repeatKeys & INPUT_KEY_UP) != 0) {
        // The mark moves up the page first, and the list scrolls only once it is on the page's
        // first row. From row 3 with pageRow 2 and top 1, three presses give pageRow 1, pageRow 0,
        // then top 0.
        if (cursor->row > 0) {
            cursor->row--;
            if (cursor->pageRow > 0) {
                cursor->pageRow--;
            } else {
                cursor->top--;
            }
            *sound = changed = true;
        }
    } else if ((repeatKeys & INPUT_KEY_DOWN) != 0) {
        // The mirror of Up: pageRow stops at 2 and then top moves. Starting at row 0, three
        // presses give row, pageRow and top of 1, 1, 0, then 2, 2, 0, then 3, 2, 1.
        if (cursor->row < FACILITY_RECORDS_CLOSE_ROW) {
            cursor->row++;
            if (cursor->pageRow < 2) {
                cursor->pageRow++;
            } else {
                cursor->top++;
            }
            *sound = changed = true;
        }
    } else if ((repeatKeys & (INPUT_KEY_LEFT | INPUT_KEY_RIGHT)) != 0) {
        // Adding 2 modulo 3 is one step left without going below 0: column 0 goes to 2, and Right
        // takes 2 to 0. Left wins if both are held.
        cursor->column = static_cast<u8>((cursor->column + ((repeatKeys & INPUT_KEY_LEFT) != 0 ? 2 : 1)) % 3);
        *sound = cursor->row != FACILITY_RECORDS_CLOSE_ROW;
        changed = true;
    }
    // The close row has no columns. Pinning the column to 2 undoes a sideways press there, which
    // is also silent, and makes Up land in the last column.
    if (cursor->row == FACILITY_RECORDS_CLOSE_ROW) {
        cursor->column = 2;
    }
    // A page never starts past the last one.
    if (cursor->top > FACILITY_RECORDS_LAST_TOP) {
        cursor->top = FACILITY_RECORDS_LAST_TOP;
    }
    return changed ? FACILITY_BROWSE_CHANGED : FACILITY_BROWSE_NOTHING;
}

FacilityRecordsSpriteView FacilityRecords_GetSpriteView(const FacilityRecordsCursor *cursor)
{
    FacilityRecordsSpriteView view {};
    const bool onClose = cursor->row == FACILITY_RECORDS_CLOSE_ROW;
    // The close button belongs to the last page only. When it is selected it shows frame 1 and the
    // cursor sprite is hidden.
    if (cursor->top >= FACILITY_RECORDS_LAST_TOP) {
        view.shown[FACILITY_SPRITE_CLOSE] = true;
        view.closeFrame = onClose ? 1 : 0;
        view.shown[FACILITY_SPRITE_CURSOR] = !onClose;
    } else {
        view.shown[FACILITY_SPRITE_CURSOR] = true;
    }
    view.shown[FACILITY_SPRITE_UP] = cursor->top != 0;
    view.shown[FACILITY_SPRITE_DOWN] = cursor->top < FACILITY_RECORDS_LAST_TOP;
    // Columns are 72 pixels apart and rows 24: column 2 on pageRow 1 gives (198, 92). The page row
    // is used, not the list row, because the grid scrolls under the cursor.
    view.cursorX = static_cast<s16>(cursor->column * 72 + 54);
    view.cursorY = static_cast<s16>(cursor->pageRow * 24 + 68);
    return view;
}

// Ranks outside 1 to FACILITY_RANK_MAX, 0 included, are shown as 1.
u32 FacilityRecords_ShownRank(u32 rank)
{
    return rank >= 1 && rank <= FACILITY_RANK_MAX ? rank : 1;
}
