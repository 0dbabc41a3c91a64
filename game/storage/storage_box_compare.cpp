// The compare mode: the live slot follows the cursor, the other keeps the
// creature locked into it; three pages cycle with the page button.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/sound/sound.h"
#include "game/storage/box_display.h"
#include "game/storage/storage_box_app.h"
#include "game/system/text/string.h"

#include <initializer_list>

namespace {

// Fills and switches the two entries of the compare screen. Data goes from the creature under the
// cursor into the info panel and from there into the entry chosen by compareSlot, so
// StorageBox_LoadInfoPanel must run before StorageBox_LoadCompareEntry. Locking flips compareSlot
// first, which leaves the old entry untouched and loads the same creature into the other.
// StorageBox_InitCompare makes the strings these entries use, and StorageBox_FreeCompare releases
// them.
constexpr u32 kSelectSound = 1501;
constexpr u32 kRefuseSound = 1523;
constexpr u32 kNameChars = 12;
// The order decides the place in the entry's numbers, which start at index 1: 168 goes to
// numbers[4] and 167, last in the list, to numbers[6].
constexpr u32 kStatFields[6] = { 164, 165, 166, 168, 169, 167 };

bool Idle(const StorageBoxApp *app) { return BoxDisplay_AreAllTasksDone(app->display) != 0; }
void Start(StorageBoxApp *app, u32 task) { BoxDisplay_StartTask(app->display, task); }

} // namespace

void StorageBox_InitCompare(StorageBoxApp *app)
{
    app->compareSlot = 0;
    app->comparePage = 0;
    for (u32 slot = 0; slot < 2; slot++) {
        app->compareFilled[slot] = 0;
        app->compare[slot].name = String_New(kNameChars + 1, STORAGE_BOX_WORK_HEAP);
        app->compare[slot].natureName = String_New(kNameChars + 1, STORAGE_BOX_WORK_HEAP);
    }
}

void StorageBox_FreeCompare(StorageBoxApp *app)
{
    for (StorageBoxCompareEntry &entry : app->compare) {
        for (String **string : { &entry.name, &entry.natureName }) {
            if (*string != nullptr) {
                // The pointer is cleared after the release, so a second call skips it and a later
                // load copies no name into it.
                String_Free(*string);
                *string = nullptr;
            }
        }
    }
}

void StorageBox_LoadCompareEntry(StorageBoxApp *app)
{
    const StorageBoxInfoPanel &info = app->info;
    const auto *creature = static_cast<const BoxCreatureRecord *>(info.creature);
    // With no creature in the panel the entry keeps its former contents.
    if (creature == nullptr) {
        return;
    }
    StorageBoxCompareEntry &entry = app->compare[app->compareSlot & 1];
    // Only the pointer is kept, not a copy of the record; the names and numbers below are copied.
    entry.creature = creature;
    entry.kind = info.kind;
    entry.egg = info.egg;
    entry.numbers[0] = info.level;
    // An egg's name sits in the species-name string.
    const String *name = info.egg != 0 ? info.kindName : info.nickname;
    if (entry.name != nullptr && name != nullptr) {
        String_Copy(entry.name, name);
    }
    if (entry.natureName != nullptr && info.natureName != nullptr) {
        String_Copy(entry.natureName, info.natureName);
    }
    // The values are read from the scratch creature, so whatever it held before is overwritten.
    BoxCreature_ToCreature(creature, &app->scratch);
    for (u32 i = 0; i < 6; i++) {
        entry.numbers[1 + i] = static_cast<u16>(Creature_GetValue(&app->scratch, kStatFields[i], nullptr));
    }
    for (u32 i = 0; i < 5; i++) {
        entry.conditions[i] = static_cast<u16>(Creature_GetValue(&app->scratch, CREATURE_VALUE_CONTEST_FIRST + i, nullptr));
    }
    for (u32 i = 0; i < 4; i++) {
        entry.moves[i] = static_cast<u16>(Creature_GetValue(&app->scratch, CREATURE_VALUE_MOVE_1 + i, nullptr));
    }
    entry.form = static_cast<u8>(Creature_GetValue(&app->scratch, CREATURE_VALUE_FORM, nullptr));
    app->compareFilled[app->compareSlot & 1] = 1;
}

void StorageBox_FlipCompareSlot(StorageBoxApp *app) { app->compareSlot ^= 1; }

void StorageBox_NextComparePage(StorageBoxApp *app)
{
    // Wraps to the first page: with three pages, page 2 gives (2 + 1) % 3 = 0.
    app->comparePage = static_cast<u8>((app->comparePage + 1) % STORAGE_COMPARE_PAGES);
}

void StorageBox_SetPageButtonPressed(StorageBoxApp *app, u32 pressed) { app->pageButtonPressed = pressed != 0; }

s32 StorageBox_SubCompareLock(StorageBoxApp *app, u32 *step)
{
    if (*step == 0) {
        // The flip must come before the load, or the creature just locked would be overwritten. It
        // happens even with no creature under the cursor.
        StorageBox_FlipCompareSlot(app);
        if (app->cursorCreature != nullptr) {
            StorageBox_LoadInfoPanel(app, app->cursorCreature);
            StorageBox_LoadCompareEntry(app);
        }
        Start(app, BOX_TASK_CLOSE_MESSAGE);
        Start(app, BOX_TASK_COMPARE_MENU_LOOK);
        Start(app, BOX_TASK_REFRESH_INFO);
        Sound_PlayEffect(kSelectSound);
        *step = 1;
        return 0;
    }
    if (Idle(app)) {
        StorageBox_EndSubHandler(app);
    }
    return 0;
}

u32 StorageBox_CompareLockSlot(StorageBoxApp *app, u32 button)
{
    // Only the live slot can be locked, and only over a creature: with compareSlot 0, button 1 is
    // refused. A lock turns compareSlot to 1, so button 1 is the next one accepted.
    if (button != app->compareSlot || app->cursorOnCreature == 0 || app->cursorCreature == nullptr) {
        Sound_PlayEffect(kRefuseSound);
        return 0;
    }
    Sound_PlayEffect(kSelectSound);
    StorageBox_FlipCompareSlot(app);
    StorageBox_LoadInfoPanel(app, app->cursorCreature);
    StorageBox_LoadCompareEntry(app);
    Start(app, BOX_TASK_COMPARE_TOUCH_LOOK);
    Start(app, BOX_TASK_REFRESH_INFO);
    // 1 tells the caller that tasks were started, so the grid and party areas wait until the
    // display is idle.
    return 1;
}
