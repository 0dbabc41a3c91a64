// What the display and the menus read of the application, and the rule for
// the creature under the cursor.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/storage/storage_box_app.h"
#include "game/system/records/game_options.h"

namespace {

u32 HasSpecies(const BoxCreatureRecord *creature)
{
    return BoxCreature_GetValue(creature, CREATURE_VALUE_HAS_SPECIES, nullptr);
}

void LoadInfoPanel(StorageBoxApp *app, const BoxCreatureRecord *creature)
{
    app->info.creature = creature;
    app->info.kind = static_cast<u16>(BoxCreature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr));
    app->info.item = static_cast<u16>(BoxCreature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr));
    app->info.markings = static_cast<u8>(BoxCreature_GetValue(creature, CREATURE_VALUE_MARKINGS, nullptr));
    app->info.egg = static_cast<u8>(BoxCreature_GetValue(creature, CREATURE_VALUE_IS_EGG, nullptr));
}

} // namespace

u32 StorageBox_UpdateCursorTarget(StorageBoxApp *app)
{
    app->cursorOnCreature = 0;
    app->cursorCreature = nullptr;
    const BoxCreatureRecord *creature = nullptr;
    if (app->area == STORAGE_AREA_GRID) {
        creature = BoxStorage_GetCreature(app->boxStorage, app->boxView.box, app->slot);
    } else if (app->area == STORAGE_AREA_PARTY && app->party != nullptr
        && app->partySlot < Party_GetCount(app->party)) {
        creature = Creature_GetBoxForm(Party_GetCreature(app->party, app->partySlot));
    }
    if (creature == nullptr || HasSpecies(creature) == 0) {
        return 0;
    }
    app->cursorOnCreature = 1;
    app->cursorCreature = const_cast<BoxCreatureRecord *>(creature);
    if (app->handState == STORAGE_HAND_ONE || app->handState == STORAGE_HAND_GROUP_ON_MEMBER) {
        return 0;
    }
    LoadInfoPanel(app, creature);
    return 1;
}

u32 StorageBox_GetMode(const StorageBoxApp *app) { return app->mode; }

u32 StorageBox_GetFrameStyle(const StorageBoxApp *app)
{
    return app->save != nullptr ? Options_GetFrame(SaveData_GetOptions(app->save)) : 0;
}
u32 StorageBox_GetCursorArea(const StorageBoxApp *app) { return app->area; }
u32 StorageBox_GetCursorColumn(const StorageBoxApp *app) { return app->column; }
u32 StorageBox_GetCursorRow(const StorageBoxApp *app) { return app->row; }
u32 StorageBox_GetCursorSlot(const StorageBoxApp *app) { return app->slot; }
u32 StorageBox_GetPartySlot(const StorageBoxApp *app) { return app->partySlot; }
u32 StorageBox_IsCursorOnCreature(const StorageBoxApp *app) { return app->cursorOnCreature; }
u32 StorageBox_GetHandState(const StorageBoxApp *app) { return app->handState; }

u32 StorageBox_IsHeldFromParty(const StorageBoxApp *app)
{
    return app->handState == STORAGE_HAND_EMPTY ? 0 : app->heldFromParty;
}

u32 StorageBox_HasSelectedCreature(const StorageBoxApp *app)
{
    return app->handState == STORAGE_HAND_ONE || app->handState == STORAGE_HAND_GROUP_ON_MEMBER
        || app->cursorOnCreature != 0;
}

u32 StorageBox_GetShownBox(const StorageBoxApp *app) { return app->boxView.box; }
const StorageBoxBoxView *StorageBox_GetBoxView(const StorageBoxApp *app) { return &app->boxView; }
BoxStorage *StorageBox_GetBoxStorage(const StorageBoxApp *app) { return app->boxStorage; }
const StorageBoxInfoPanel *StorageBox_GetInfoPanel(const StorageBoxApp *app) { return &app->info; }
u32 StorageBox_GetMessageId(const StorageBoxApp *app) { return app->messageId; }
u32 StorageBox_IsQuickMode(const StorageBoxApp *app) { return app->quick; }

u32 StorageBox_GetMarkingFilter(const StorageBoxApp *app)
{
    return app->mode == STORAGE_MODE_ITEMS ? 1 : app->markingFilter;
}

u32 StorageBox_GetHeldItem(const StorageBoxApp *app) { return app->heldItem; }
const BoxMenu *StorageBox_GetMenu(const StorageBoxApp *app) { return &app->menu; }

BoxMenuContext StorageBox_GetMenuContext(const StorageBoxApp *app)
{
    BoxMenuContext context {};
    context.mode = app->mode;
    context.cursorArea = app->area;
    context.handState = app->handState;
    context.cursorOnCreature = app->cursorOnCreature != 0;
    context.creatureIsEgg = app->info.egg != 0;
    context.heldItem = app->heldItem;
    context.creatureItem = StorageBox_HasSelectedCreature(app) != 0 ? app->info.item : 0;
    context.creatureMarkings = app->info.markings;
    context.boxStorage = app->boxStorage;
    return context;
}
