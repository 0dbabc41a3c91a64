// Item field use as tables: every row's check against the contexts that
// decide it, the field button's registered item (messages, the bicycle,
// scripts with the item in 0x8000, the tasks rows start), the bag's uses
// and what they hand the start menu, and items whose row lies outside the
// table.
#include "game/field/menu/item_field_use.h"

#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/items/item_message.h"
#include "game/field/encounters/grass_radar.h"
#include "game/field/menu/field_apps.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/field_input.h"
#include "game/field/player/input_stand_ins.h"
#include "game/field/player/player_avatar.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_events/encounters/fishing.h"
#include "game/field_events/encounters/lure_effect.h"
#include "game/field_events/tasks/field_music.h"
#include "game/field_events/warps/map_change.h"
#include "game/menu_screens/journal/journal_screen.h"
#include "game/online/roster/friend_roster_app.h"
#include "game/menu_screens/town_map/town_map.h"
#include "game/menu_screens/town_map/town_map_args.h"
#include "game/recorder/recorder.h"
#include "game/scripts/vars/event_codes.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/field_actions.h"
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr s32 kUp = 0;
constexpr s32 kRight = 3;
// The tile behaviour that the fishing rows accept in front of the player.
constexpr u32 kWater = 0x10;
// Maps of the header table written here.
constexpr u32 kWorldMap = 100;    // world matrix, a place name, cycling
constexpr u32 kDungeon = 101;     // a dungeon that allows escape
constexpr u32 kDeepDungeon = 102; // a dungeon that does not
constexpr u32 kIndoors = 103;     // its own matrix, no place name, no cycling
// Rows 0 to 24 take items 1 to 25, so items 30 and 31 are free to name rows that do not exist.
constexpr u32 kOutOfTableItem = 30;
constexpr u32 kFarOutItem = 31;

// Item n + 1 uses row n; two items name rows past the table.
u16 ItemOfRow(u32 row)
{
    return static_cast<u16>(row + 1);
}

// Builds a small game around the item table: item records that name the rows, two message banks,
// the player's name and a few map headers. Tests then place a player, choose a map and either
// press the registered item's button or use an item from the bag.
class ItemFieldUse : public test::FieldActions {
protected:
    void SetUp() override
    {
        test::FieldActions::SetUp();
        // Items start with a plain record, and those named below are then replaced.
        std::vector<test::Bytes> items(ITEM_COUNT, test::ItemRecord({}));
        for (u32 row = 0; row < ITEM_FIELD_USE_ROWS; row++) {
            items[ItemOfRow(row)] = test::ItemRecord({ { ITEM_PARAM_FIELD_USE, static_cast<s32>(row) } });
        }
        // 25 is the first row past the table, and 255 lies far outside it.
        items[kOutOfTableItem] = test::ItemRecord({ { ITEM_PARAM_FIELD_USE, 25 } });
        items[kFarOutItem] = test::ItemRecord({ { ITEM_PARAM_FIELD_USE, 255 } });
        // A second item for row 7. Item 137 is accepted as mail, while item 8, which also names
        // that row, is not, and the bag test needs both.
        items[137] = test::ItemRecord({ { ITEM_PARAM_FIELD_USE, 7 } });
        test::WriteGameArchive(15, items);

        // The texts at 56, 111 and 112 differ from the filler, so the message shown tells which
        // refusal was chosen.
        std::vector<test::Codes> bag(113, test::GameText("bag"));
        bag[56] = test::GameText("one");
        bag[111] = test::GameText("two");
        bag[112] = test::GameText("three");
        std::vector<test::Codes> refusal(37, test::GameText("x"));
        // Placeholder 0 takes the player's name, so with the name Ada the refusal reads "No,
        // Ada!".
        refusal[36] = Join({ test::GameChars("No, "), test::Placeholder(0), test::GameText("!") });
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { ITEM_MESSAGE_BANK_BAG, test::BuildMessageBank(bag, 0x0101) },
                { ITEM_MESSAGE_BANK_REFUSAL, test::BuildMessageBank(refusal, 0x0202) } });
        TrainerInfo_SetNameChars(SaveData_GetTrainerInfo(save_), test::GameText("Ada").data());

        test::MapHeaderRow world {};
        world.placeNameId = 5;
        // Bit 12 permits cycling. The row's matrix stays 0, which is the world matrix.
        world.bits = 1 << 12;
        test::MapHeaderRow dungeon {};
        dungeon.matrixId = 2;
        // The low bits, 3, make the map a dungeon and bit 14 permits escape. The deep dungeon has
        // the same low bits without bit 14.
        dungeon.bits = 3 | 1 << 14;
        test::MapHeaderRow deep {};
        deep.matrixId = 2;
        deep.bits = 3;
        test::MapHeaderRow indoors {};
        indoors.matrixId = 2;
        test::MapHeaderRow plain {};
        plain.matrixId = 2;
        plain.bits = 1 << 12;
        // kMapId, where tests stand unless they choose another map, shares the world row, so
        // cycling and the underground are open there.
        MapHeader_SetTables(test::BuildMapHeaderTable(plain,
                                { { kWorldMap, world }, { kDungeon, dungeon }, { kDeepDungeon, deep },
                                    { kIndoors, indoors }, { kMapId, world } })
                                .data(),
            nullptr);
        // The launcher table is global, so each test starts with none registered.
        ItemFieldUse_SetApps(nullptr);
    }

    void TearDown() override
    {
        // Some tests register a table that is a local variable of theirs, so the pointer must be
        // dropped before another test can use it.
        ItemFieldUse_SetApps(nullptr);
        test::FieldActions::TearDown();
    }

    static test::Codes Join(std::vector<test::Codes> parts)
    {
        test::Codes joined;
        for (const test::Codes &part : parts) {
            joined.insert(joined.end(), part.begin(), part.end());
        }
        return joined;
    }

    static test::Codes Text(const String *string)
    {
        // A missing string gives an empty text, so a comparison fails with a readable difference
        // instead of reading through null.
        return string != nullptr ? test::Codes(String_GetChars(string), String_GetChars(string) + String_GetLength(string))
                                 : test::Codes {};
    }

public:
    // The case tables' setters reach these through the fixture.
    using test::FieldGround::behaviors_;
    using test::FieldGround::player_;
    using test::FieldGround::save_;
    VarsFlags *Vars() { return SaveData_GetVarsFlags(save_); }

    // Changes the field's map only. A context filled earlier keeps its old map number, which is
    // why the case table's map setter writes both.
    void SetMap(u32 mapId) { field_.location->mapId = static_cast<s32>(mapId); }

    void Register(u16 item) { Bag_SetRegisteredItem(SaveData_GetBag(save_), item); }

protected:
    ItemUseContext Context()
    {
        ItemUseContext context {};
        // The context is a snapshot of the field, so flags, tiles and the map have to be set
        // before this call to be seen in it.
        ItemUseContext_Fill(&field_, &context);
        return context;
    }

    // Null stands for no running task, so a failed start shows up as a mismatch in the comparison.
    FieldTaskFunc TaskFunction() const { return field_.task != nullptr ? field_.task->function : nullptr; }

    // Until the chain ends, pressing A once the frames have settled.
    int RunAndAcknowledge(int limit)
    {
        int frames = 0;
        while (FieldSystem_HasTask(&field_) && frames < limit) {
            // A is down on odd frames and up on even ones, so each press is a new one and not a
            // held button. A return below the limit means the task ended.
            Step(frames % 2 == 0 ? std::vector<SimButton> {} : std::vector<SimButton> { SIM_BUTTON_A });
            frames++;
        }
        return frames;
    }
};

TEST_F(ItemFieldUse, EveryRowsCheckAnswersForItsContexts)
{
    Place(10, 10, kRight);
    struct Case {
        const char *name;
        u32 row;
        // Runs after the context has been filled, so a case can change one field of it without
        // building the ground that would lead to that value.
        std::function<void(ItemFieldUse *, ItemUseContext &)> set;
        s32 result;
    };
    // Writes both places, so a check that reads the map from the field agrees with one that reads
    // it from the context.
    auto map = [](u32 mapId) { return [mapId](ItemFieldUse *t, ItemUseContext &c) { t->SetMap(mapId); c.mapId = mapId; }; };
    auto partner = [](ItemFieldUse *, ItemUseContext &c) { c.partnerFollowing = 1; };
    auto own = [](u16 behavior) { return [behavior](ItemFieldUse *, ItemUseContext &c) { c.ownBehavior = behavior; }; };
    auto front = [](u16 behavior) { return [behavior](ItemFieldUse *, ItemUseContext &c) { c.frontBehavior = behavior; }; };
    auto form = [](u32 value) { return [value](ItemFieldUse *, ItemUseContext &c) { c.form = value; }; };
    auto berry = [](u32 value) { return [value](ItemFieldUse *, ItemUseContext &c) { c.berryState = value; }; };
    auto flag = [](u32 id) { return [id](ItemFieldUse *t, ItemUseContext &) { VarsFlags_SetFlag(t->Vars(), id); }; };
    auto state = [](u32 bits) { return [bits](ItemFieldUse *t, ItemUseContext &c) { PlayerAvatar_SetStateBits(c.avatar, bits); }; };
    auto bridge = [](ItemFieldUse *t, ItemUseContext &c) { MapObject_SetStatus(PlayerAvatar_GetMapObject(c.avatar), MAP_OBJECT_ON_BRIDGE); };
    // Runs a and then b on the same context. Nesting it combines three conditions, as in the
    // bridge case for fishing.
    auto both = [](auto a, auto b) { return [a, b](ItemFieldUse *t, ItemUseContext &c) { a(t, c); b(t, c); }; };
    // Row 22 is given three things here: the cleared flag, the variable of event code 2 holding
    // its code, and the national index.
    auto cleared = [](ItemFieldUse *t, ItemUseContext &) {
        VarsFlags_SetFlag(t->Vars(), SYSFLAG_GAME_CLEARED);
        *VarsFlags_GetVarAddress(t->Vars(), EventCode_Check(2)->variable) = EventCode_Check(2)->code;
        IndexProgress_EnableNational(SaveData_GetIndexProgress(t->save_));
    };
    auto none = [](ItemFieldUse *, ItemUseContext &) {};
    // A result of 0 lets the item be used. The others pick the refusal: -1 the item's own, 1 no
    // cycling here, 2 a partner follows and 3 a map closed to fishing. For fishing, maps 573 and
    // 583 give 3 and map 584 gives 0, so 583 is the last one tried that is closed.
    const Case cases[] = {
        { "underground: all hold", 3, map(kWorldMap), 0 },
        { "underground: no place name", 3, map(kIndoors), -1 },
        { "underground: surfing", 3, both(map(kWorldMap), form(2)), -1 },
        { "underground: on a bridge tile", 3, both(map(kWorldMap), own(0x71)), -1 },
        { "underground: on 0x2D", 3, both(map(kWorldMap), own(0x2D)), -1 },
        { "underground: in the catching zone", 3, both(map(kWorldMap), flag(SYSFLAG_IN_CATCHING_ZONE)), -1 },
        { "underground: in the migration park", 3, both(map(kWorldMap), flag(FLAG_MIGRATION_PARK)), -1 },
        { "underground: rolling down slopes", 3, both(map(kWorldMap), state(PLAYER_STATE_ROLL_DOWN_SLOPES)), -1 },
        { "bicycle: allowed", 4, map(kWorldMap), 0 },
        { "bicycle: a partner follows", 4, both(map(kWorldMap), partner), 2 },
        { "bicycle: flag 2454", 4, both(map(kWorldMap), flag(FLAG_NO_CYCLING)), 1 },
        { "bicycle: rolling down slopes", 4, both(map(kWorldMap), state(PLAYER_STATE_ROLL_DOWN_SLOPES)), 1 },
        { "bicycle: long grass", 4, both(map(kWorldMap), own(3)), -1 },
        { "bicycle: deep ground", 4, both(map(kWorldMap), own(0xA5)), -1 },
        { "bicycle: 0xA8 is fine", 4, both(map(kWorldMap), own(0xA8)), 0 },
        { "bicycle: a map without cycling", 4, map(kIndoors), -1 },
        { "bicycle: surfing", 4, both(map(kWorldMap), form(2)), -1 },
        { "berry: always", 8, partner, 0 },
        { "radar: in grass", 11, own(2), 0 },
        { "radar: a partner follows", 11, both(own(2), partner), 2 },
        { "radar: cycling", 11, both(own(2), form(1)), -1 },
        { "radar: not in grass", 11, own(3), -1 },
        { "watering: a plant grows", 12, berry(4), 0 },
        { "watering: an empty patch", 12, berry(3), -1 },
        { "watering: a partner follows", 12, both(berry(4), partner), 2 },
        { "row 13: an empty patch", 13, berry(3), 0 },
        { "row 13: second value only", 13, berry(1), -1 },
        { "row 13: a partner makes no difference", 13, both(berry(3), partner), 0 },
        { "row 15: the world matrix", 15, map(kWorldMap), 0 },
        { "row 15: a map of its own", 15, map(kIndoors), -1 },
        { "fishing: from the shore", 16, front(kWater), 0 },
        { "fishing: onto land", 17, front(0), -1 },
        { "fishing: a partner follows", 18, both(front(kWater), partner), 2 },
        { "fishing: map 573", 16, both(map(573), front(kWater)), 3 },
        { "fishing: map 583", 18, both(map(583), front(kWater)), 3 },
        { "fishing: map 584", 16, both(map(584), front(kWater)), 0 },
        { "fishing: from a bridge", 16, both(both(own(0x72), bridge), front(kWater)), -1 },
        { "fishing: under a bridge", 16, both(own(0x72), front(kWater)), 0 },
        { "escape: a dungeon", 21, map(kDungeon), 0 },
        { "escape: a dungeon without escape", 21, map(kDeepDungeon), -1 },
        { "escape: outside a dungeon", 21, map(kWorldMap), -1 },
        { "escape: a partner follows", 21, both(map(kDungeon), partner), 2 },
        { "row 22: cleared, on map 220", 22, both(map(220), cleared), 0 },
        { "row 22: cleared, on map 585", 22, both(map(585), cleared), 0 },
        { "row 22: cleared, elsewhere", 22, both(map(221), cleared), -1 },
        { "row 22: not cleared", 22, map(220), -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Flags, avatar bits and object status outlive the context, so they are cleared for each
        // case, and the map goes back to kMapId before the context is filled. A leftover flag
        // would decide the next case.
        VarsFlags_ClearFlag(Vars(), SYSFLAG_IN_CATCHING_ZONE);
        VarsFlags_ClearFlag(Vars(), FLAG_MIGRATION_PARK);
        VarsFlags_ClearFlag(Vars(), FLAG_NO_CYCLING);
        VarsFlags_ClearFlag(Vars(), SYSFLAG_GAME_CLEARED);
        PlayerAvatar_ClearStateBits(avatar_, PLAYER_STATE_ROLL_DOWN_SLOPES);
        MapObject_ClearStatus(player_, MAP_OBJECT_ON_BRIDGE);
        SetMap(kMapId);
        ItemUseContext context = Context();
        c.set(this, context);
        const ItemUseCheckFunc check = ItemFieldUse_GetCheck(c.row);
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check(&context), c.result);
        (void)none;
    }
    // These thirteen rows have no check, and with the twelve tested above they cover the table of
    // 25. A caller has to expect null for them.
    for (u32 row : { 0u, 1u, 2u, 5u, 6u, 7u, 9u, 10u, 14u, 19u, 20u, 23u, 24u }) {
        EXPECT_EQ(ItemFieldUse_GetCheck(row), nullptr) << row;
    }
}

TEST_F(ItemFieldUse, TheContextReadsTheTilesAndTheBerryPatchInFront)
{
    Place(10, 10, kRight);
    behaviors_[Key(10, 10)] = 2;
    behaviors_[Key(11, 10)] = 0x80;
    // The patch stands two tiles ahead of the player at 10, 10, with the 0x80 tile between them.
    MapObject *patch = AddObject(12, 10, 0, MAP_OBJECT_GRAPHICS_DYNAMIC, 0);
    ASSERT_NE(patch, nullptr);
    VarsFlags_SetFlag(Vars(), FLAG_PARTNER_FOLLOWS);
    ItemUseContext context = Context();
    EXPECT_EQ(context.mapId, kMapId);
    EXPECT_EQ(context.partnerFollowing, 1u);
    EXPECT_EQ(context.form, PLAYER_FORM_WALKING);
    EXPECT_EQ(context.ownBehavior, 2);
    EXPECT_EQ(context.frontBehavior, 0x80);
    EXPECT_EQ(context.berryState, 3u) << "the empty patch beyond the 0x80 tile";
    EXPECT_EQ(context.avatar, avatar_);
    // With an ordinary tile in front, the look ahead stops at 11, 10, where no object stands, so
    // the same patch is no longer found and the state is 0.
    behaviors_[Key(11, 10)] = 0;
    EXPECT_EQ(Context().berryState, 0u) << "nothing right in front";
}

TEST_F(ItemFieldUse, TheRegisteredItemShowsWhyItCannotBeUsedAndChangesNothingElse)
{
    // The expected text ties each check result to its message: 1 shows "one", 2 shows "two", 3
    // shows "three", and -1 shows the item's own refusal with the player's name.
    struct Case {
        const char *name;
        u32 row;
        std::function<void(ItemFieldUse *)> set;
        const char *message;
    };
    const Case cases[] = {
        { "row 0: the item's own refusal", 0, [](ItemFieldUse *) {}, "No, Ada!" },
        { "row 19: the item's own refusal", 19, [](ItemFieldUse *) {}, "No, Ada!" },
        { "the bicycle with a partner", 4, [](ItemFieldUse *t) { VarsFlags_SetFlag(t->Vars(), FLAG_PARTNER_FOLLOWS); }, "two" },
        { "the bicycle on flag 2454", 4, [](ItemFieldUse *t) { VarsFlags_SetFlag(t->Vars(), FLAG_NO_CYCLING); }, "one" },
        { "the bicycle indoors", 4, [](ItemFieldUse *t) { t->SetMap(kIndoors); }, "No, Ada!" },
        { "fishing on map 575", 17, [](ItemFieldUse *t) { t->SetMap(575); t->behaviors_[Key(11, 10)] = kWater; }, "three" },
        { "fishing from a bridge", 16,
            [](ItemFieldUse *t) {
                // Water in front alone would allow fishing. Tile 0x72 together with the bridge
                // status is what refuses it, since the same tile without the status counts as
                // being under the bridge.
                t->behaviors_[Key(11, 10)] = kWater;
                t->behaviors_[Key(10, 10)] = 0x72;
                MapObject_SetStatus(t->player_, MAP_OBJECT_ON_BRIDGE);
            },
            "No, Ada!" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        behaviors_.clear();
        VarsFlags_ClearFlag(Vars(), FLAG_PARTNER_FOLLOWS);
        VarsFlags_ClearFlag(Vars(), FLAG_NO_CYCLING);
        // The player and objects of the case before are freed before Place makes new ones.
        if (field_.playerAvatar != nullptr) {
            FieldSystem_FreePlayerAndObjects(&field_);
        }
        Place(10, 10, kRight);
        SetMap(kMapId);
        c.set(this);
        Register(ItemOfRow(c.row));
        // Measured after the player is placed and before the press, so the later comparison covers
        // just what the message task allocated.
        const u32 free = Heap_GetFreeSize(HEAP_ID_FIELD);
        // 1 means that the press was taken, even though the item itself was refused and a message
        // is all that follows.
        EXPECT_EQ(FieldSystem_UseRegisteredItem(&field_), 1);
        EXPECT_EQ(TaskFunction(), ItemFieldUse_MessageTask);
        EXPECT_EQ(Text(ItemFieldUse_GetMessageText(&field_)), test::GameChars(c.message));
        // Starting the task does not pause the objects yet; its first frame does, so one step
        // comes before the check.
        Step();
        EXPECT_TRUE(MapObject_HasStatus(player_, MAP_OBJECT_MOVEMENT_PAUSED)) << "objects wait for the message";
        EXPECT_LT(RunAndAcknowledge(20), 20);
        EXPECT_FALSE(MapObject_HasStatus(player_, MAP_OBJECT_MOVEMENT_PAUSED));
        EXPECT_EQ(PlayerAvatar_GetForm(avatar_), PLAYER_FORM_WALKING);
        EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD), free) << "the record, block and string are freed";
    }
}

TEST_F(ItemFieldUse, ItemsWithoutAFieldUseOrOutsideTheTableTakeNoPress)
{
    Place(10, 10, kRight);
    // Rows 1, 6 and 21 have no use on the field although the bag can use them; the other two items
    // name rows outside the table. In both cases 0 leaves the press untaken and no task starts.
    for (u16 item : { ItemOfRow(1), ItemOfRow(6), ItemOfRow(21), static_cast<u16>(kOutOfTableItem),
             static_cast<u16>(kFarOutItem) }) {
        SCOPED_TRACE(item);
        Register(item);
        EXPECT_EQ(FieldSystem_UseRegisteredItem(&field_), 0);
        EXPECT_FALSE(FieldSystem_HasTask(&field_));
    }
    // Kinds 0 to 2 are tried with the first row past the end and with the largest number, so a row
    // has to be checked against the table before it is used as an index.
    for (u32 kind = 0; kind < 3; kind++) {
        EXPECT_EQ(ItemFieldUse_GetFunction(kind, 25), nullptr);
        EXPECT_EQ(ItemFieldUse_GetFunction(kind, 0xFFFFFFFF), nullptr);
    }
    // Kind 1 is the field use, and it is compared as a plain pointer because GetFunction returns
    // functions of different types.
    EXPECT_EQ(ItemFieldUse_GetFunction(1, 0), reinterpret_cast<void *>(ItemFieldUse_GetFieldUse(0)));
    EXPECT_NE(ItemFieldUse_GetFunction(7, 4), nullptr) << "any other kind is the check";
    ItemBagUse use {};
    // The menu and the context are null here, so a row outside the table must be turned down
    // before either is needed.
    EXPECT_FALSE(ItemFieldUse_UseFromBag(nullptr, kOutOfTableItem, 0, nullptr, &use));
    ItemUseContext context = Context();
    EXPECT_FALSE(ItemFieldUse_UseFromBag(nullptr, kFarOutItem, 0, &context, &use));
    // For a row outside the table the answer is 0, the same value that means usable, so this
    // result alone does not show that an item has a use.
    EXPECT_EQ(ItemFieldUse_CheckItem(kFarOutItem, &context), 0);
}

TEST_F(ItemFieldUse, TheButtonIsIgnoredOnMap493AndInTheMigrationPark)
{
    Place(10, 10, kRight);
    // Row 0 shows a message wherever it is accepted, so a 0 must come from the map or the flag.
    // The last call, with both lifted, confirms this by returning 1.
    Register(ItemOfRow(0));
    SetMap(ITEM_FIELD_USE_NO_ITEM_MAP);
    EXPECT_EQ(FieldSystem_UseRegisteredItem(&field_), 0);
    SetMap(kMapId);
    VarsFlags_SetFlag(Vars(), FLAG_MIGRATION_PARK);
    EXPECT_EQ(FieldSystem_UseRegisteredItem(&field_), 0);
    VarsFlags_ClearFlag(Vars(), FLAG_MIGRATION_PARK);
    EXPECT_EQ(FieldSystem_UseRegisteredItem(&field_), 1);
}

TEST_F(ItemFieldUse, TheRegisteredBicycleMountsAndDismountsWithItsMusic)
{
    Place(10, 10, kRight);
    Register(ItemOfRow(4));
    EXPECT_EQ(FieldSystem_UseRegisteredItem(&field_), 1);
    EXPECT_EQ(TaskFunction(), ItemFieldUse_BicycleTask);
    // The player is paused by hand first, so finding the pause gone afterwards shows that the
    // bicycle task releases it.
    MapObject_PauseMovement(player_);
    EXPECT_EQ(RunChain(10), 4);
    EXPECT_EQ(PlayerAvatar_GetForm(avatar_), PLAYER_FORM_CYCLING);
    EXPECT_EQ(player_->graphicsId, 21u);
    EXPECT_EQ(test::RequestedMusic(), 1152u);
    // The music is written to the save as an override besides being requested. Getting off sets
    // the override back to 0.
    EXPECT_EQ(*FieldSaveState_GetMusicOverride(SaveData_GetFieldSaveState(save_)), 1152);
    EXPECT_FALSE(MapObject_HasStatus(player_, MAP_OBJECT_MOVEMENT_PAUSED));

    // The same item toggles: used while cycling, it leads back to walking, again in four frames.
    EXPECT_EQ(FieldSystem_UseRegisteredItem(&field_), 1);
    EXPECT_EQ(RunChain(10), 4);
    EXPECT_EQ(PlayerAvatar_GetForm(avatar_), PLAYER_FORM_WALKING);
    EXPECT_EQ(player_->graphicsId, 0u);
    EXPECT_EQ(*FieldSaveState_GetMusicOverride(SaveData_GetFieldSaveState(save_)), 0);
}

TEST_F(ItemFieldUse, FieldRowsStartTheirTasks)
{
    struct Case {
        const char *name;
        u32 row;
        FieldTaskFunc task;
        // A fixed number of frames for the task, or -1 for a cast whose length is not fixed and
        // which has to be acknowledged with A.
        int frames;
    };
    // The uncharged radar runs its charging script as a child first.
    const Case cases[] = {
        { "grass radar", 11, GrassRadar_UseTask, 2 },
        { "fishing", 16, Fishing_Task, -1 },
        { "fishing, second rod", 17, Fishing_Task, -1 },
        { "fishing, third rod", 18, Fishing_Task, -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        behaviors_.clear();
        if (field_.playerAvatar != nullptr) {
            FieldSystem_FreePlayerAndObjects(&field_);
        }
        Place(10, 10, kRight);
        SetMap(kMapId);
        // Grass under the player suits the radar and water in front suits the rods, so one piece
        // of ground serves every row in the table.
        behaviors_[Key(10, 10)] = 2;
        behaviors_[Key(11, 10)] = kWater;
        field_.startMenuCursor = 4;
        Register(ItemOfRow(c.row));
        const u32 free = Heap_GetFreeSize(HEAP_ID_FIELD);
        EXPECT_EQ(FieldSystem_UseRegisteredItem(&field_), 1);
        ASSERT_EQ(TaskFunction(), c.task);
        if (c.task == Fishing_Task) {
            u16 item = 0;
            // Reads the item from offset 4 of the task's environment as raw bytes, so moving that
            // field in the environment breaks this check. Rows 16, 17 and 18 must give 445, 446
            // and 447, which are not the numbers of the registered items, 17 to 19.
            std::memcpy(&item, static_cast<u8 *>(FieldTask_GetEnv(field_.task)) + 4, sizeof(item));
            EXPECT_EQ(item, 445 + c.row - 16) << "the rod's item";
        }
        if (c.frames < 0) {
            // Nothing bites here: A ends the cast with its message.
            EXPECT_LT(RunAndAcknowledge(400), 400);
        } else {
            EXPECT_EQ(RunChain(5), c.frames);
        }
        // Both ways of running end with the heap as full as before the press, so a task that kept
        // its environment would fail here.
        EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD), free);
    }
}

// The way down asks first: declining leaves the player where it stood with
// the objects moving again. Where the block has no way down nothing starts.
TEST_F(ItemFieldUse, TheUndergroundRowAsksToGoDownFromWhereThePlayerStands)
{
    Place(40, 200, kRight);
    SetMap(kMapId);
    // Any value but 0 would do, since the check below expects the press to set the cursor back to
    // 0.
    field_.startMenuCursor = 4;
    Register(ItemOfRow(3));
    const u32 free = Heap_GetFreeSize(HEAP_ID_FIELD);
    EXPECT_EQ(FieldSystem_UseRegisteredItem(&field_), 1);
    ASSERT_EQ(TaskFunction(), UndergroundEntry_Run);
    EXPECT_EQ(field_.startMenuCursor, 0);
    EXPECT_TRUE(MapObject_HasStatus(player_, MAP_OBJECT_MOVEMENT_PAUSED));
    // The tile where the player stands is saved as the special location at the press, before the
    // question is answered.
    const Location *special = FieldSaveState_GetSpecialLocation(SaveData_GetFieldSaveState(save_));
    EXPECT_EQ(special->x, 40);
    EXPECT_EQ(special->z, 200);
    int frames = 0;
    while (FieldSystem_HasTask(&field_) && frames < 600) {
        // B on alternate frames declines the question once it is open, whenever that happens.
        Step(frames % 2 == 0 ? std::vector<SimButton> {} : std::vector<SimButton> { SIM_BUTTON_B });
        ++frames;
    }
    EXPECT_LT(frames, 600);
    EXPECT_FALSE(MapObject_HasStatus(player_, MAP_OBJECT_MOVEMENT_PAUSED));
    EXPECT_EQ(field_.location->mapId, static_cast<s32>(kMapId));
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD), free);

    // Block x 0 has no way down: reported, and no task.
    FieldSystem_FreePlayerAndObjects(&field_);
    Place(10, 200, kRight);
    Register(ItemOfRow(3));
    {
        // The inner scope keeps the counter to this single press.
        test::AssertCounter asserts;
        // The press still counts as taken, although no task starts and one assertion is reported.
        EXPECT_EQ(FieldSystem_UseRegisteredItem(&field_), 1);
        EXPECT_FALSE(FieldSystem_HasTask(&field_));
        EXPECT_EQ(asserts.count(), 1);
    }

    // From the bag the record waits for the start menu's next step.
    FieldSystem_FreePlayerAndObjects(&field_);
    Place(40, 200, kRight);
    // A running task takes the place of the start menu, which is what UseFromBag is given as its
    // first argument.
    FieldTask *menu = FieldTask_Start(&field_, [](FieldTask *) -> s32 { return 0; }, nullptr);
    ASSERT_NE(menu, nullptr);
    field_.processBlock->mapProcess = nullptr;
    ItemUseContext context = Context();
    ItemBagUse use {};
    EXPECT_TRUE(ItemFieldUse_UseFromBag(menu, ItemOfRow(3), 3, &context, &use));
    EXPECT_EQ(use.next, ITEM_BAG_NEXT_TASK);
    EXPECT_EQ(use.nextTask, UndergroundEntry_Run);
    ASSERT_NE(use.nextData, nullptr);
    // The next task would take over this record, but it is not run here, so the test frees it.
    Heap_Free(use.nextData);
}

TEST_F(ItemFieldUse, AScriptRowHandsTheItemToTheScriptInSpecialVariable0x8000)
{
    Place(10, 10, kRight);
    MapObject *patch = AddObject(11, 10, 0, MAP_OBJECT_GRAPHICS_DYNAMIC, 0);
    // Row 15 needs the world matrix, which this map has.
    SetMap(kWorldMap);
    Register(ItemOfRow(15));
    EXPECT_EQ(FieldSystem_UseRegisteredItem(&field_), 1);
    ASSERT_EQ(TaskFunction(), ItemFieldUse_ScriptTask);
    // The script is not queued by the press itself; the task does it on its first frame.
    Step();
    ASSERT_EQ(scripts_.size(), 1u);
    EXPECT_EQ(scripts_[0].scriptId, 8950);
    EXPECT_EQ(scripts_[0].target, patch) << "the object in front";
    // The first special variable holds the item, 16 for row 15, and the next three must stay 0.
    for (u32 i = 0; i < 4; i++) {
        auto *var = static_cast<u16 *>(ScriptManager_GetField(&field_, SCRIPT_FIELD_SPECIAL_VARS + i));
        ASSERT_NE(var, nullptr);
        EXPECT_EQ(*var, i == 0 ? ItemOfRow(15) : 0) << i;
    }
}

// A stand-in for the field's launchers that records what it was asked.
struct Launches {
    // Static and shared by the tests that use these launchers, so the log is cleared before a
    // launch whose entries are compared.
    static inline std::vector<std::string> log;
    static inline ItemPartyMenuRequest lastParty {};
    static void *PartyMenu(FieldSystem *, const ItemPartyMenuRequest *request)
    {
        // The request is copied, so its fields can still be read after the call that made it has
        // returned.
        lastParty = *request;
        log.push_back("party " + std::to_string(request->mode) + " " + std::to_string(request->itemId));
        return Heap_AllocFromHead(HEAP_ID_FIELD, 96);
    }
    static void *TownMap(FieldSystem *)
    {
        log.push_back("town map");
        // Null with no child process set means that nothing opened, so the fade task has to find
        // its way back to the field by itself.
        return nullptr;
    }
    static void *Recorder(FieldSystem *)
    {
        log.push_back("recorder");
        return nullptr;
    }
    static void *Mail(FieldSystem *, u32 design, u16 item)
    {
        log.push_back("mail " + std::to_string(design) + " " + std::to_string(item));
        return Heap_AllocFromHead(HEAP_ID_FIELD, 16);
    }
    static void PrepareSave(FieldSystem *)
    {
        log.push_back("prepare save");
    }
};

TEST_F(ItemFieldUse, FieldRowsWithAnApplicationFadeOutLaunchAndFadeBackIn)
{
    Place(10, 10, kRight);
    Register(ItemOfRow(2));
    // The launcher table is still null at this point, so the row has to test for it before fading
    // out.
    EXPECT_EQ(FieldSystem_UseRegisteredItem(&field_), 1) << "without launchers the press is still taken";
    EXPECT_FALSE(FieldSystem_HasTask(&field_));

    // The map counts as running; no frame of the field runs it here.
    alignas(16) static u8 sMapProcess[512];
    // A zeroed buffer takes the place of the map's process. It must not be run or freed as one, so
    // the slot is set back to null before the test ends.
    field_.processBlock->mapProcess = reinterpret_cast<Process *>(sMapProcess);
    ItemFieldUseApps apps {};
    apps.townMap = Launches::TownMap;
    apps.recorder = Launches::Recorder;
    apps.prepareSaveIfAllowed = Launches::PrepareSave;
    ItemFieldUse_SetApps(&apps);
    Launches::log.clear();
    const u32 free = Heap_GetFreeSize(HEAP_ID_FIELD);
    EXPECT_EQ(FieldSystem_UseRegisteredItem(&field_), 1);
    EXPECT_EQ(TaskFunction(), ItemFieldUse_FadeTask);
    // One frame is enough to pause the objects and begin the fade; the launcher is due after the
    // screen has faded.
    Step();
    EXPECT_TRUE(MapObject_HasStatus(player_, MAP_OBJECT_MOVEMENT_PAUSED));
    EXPECT_FALSE(ScreenWipe_IsDone()) << "fading out";
    EXPECT_LT(RunChain(60), 60);
    EXPECT_EQ(Launches::log, std::vector<std::string> { "town map" });
    // Coming back has to undo the pause as well as free the task's memory, or the field would stay
    // frozen.
    EXPECT_FALSE(MapObject_HasStatus(player_, MAP_OBJECT_MOVEMENT_PAUSED));
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD), free);

    Register(ItemOfRow(23));
    Launches::log.clear();
    EXPECT_EQ(FieldSystem_UseRegisteredItem(&field_), 1);
    EXPECT_LT(RunChain(60), 60);
    // The order matters here: the save is prepared before the recorder is launched.
    const std::vector<std::string> recorder = { "prepare save", "recorder" };
    EXPECT_EQ(Launches::log, recorder);
    field_.processBlock->mapProcess = nullptr;
}

TEST_F(ItemFieldUse, TheTownMapJournalAndRosterRowsOpenTheRealApplications)
{
    Place(10, 10, kRight);
    // A small file of zeros, so that the town map's data file exists when the row opens it.
    test::WriteDataFile("data/tmap_flags.dat", { 0, 0, 0, 0 });
    FieldApp_RegisterItemFieldUses();
    FieldTask *menu = FieldTask_Start(&field_, [](FieldTask *) -> s32 { return 0; }, nullptr);
    ASSERT_NE(menu, nullptr);
    struct Case {
        const char *name;
        u16 item;
        const ProcessTemplate *app;
    };
    const Case cases[] = {
        { "town map", ItemOfRow(2), &TownMap_ProcessTemplate },
        { "journal", ItemOfRow(5), &Journal_ProcessTemplate },
        { "friend roster", ItemOfRow(10), &FriendRosterApp },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // In the bag the map has ended, and a case must not inherit a map process from the one
        // before.
        field_.processBlock->mapProcess = nullptr;
        ItemUseContext context = Context();
        ItemBagUse use {};
        EXPECT_TRUE(ItemFieldUse_UseFromBag(menu, c.item, 3, &context, &use));
        EXPECT_EQ(use.next, ITEM_BAG_NEXT_APP_RETURN);
        Process *child = field_.processBlock->childProcess;
        ASSERT_NE(child, nullptr);
        // The launched application is recognised by its main function, taken from the template it
        // should have been started from.
        EXPECT_EQ(child->steps.main, c.app->main);
        // The two launches differ in what they hand on. The town map's arguments are also the next
        // data, while the other two processes run straight over the save and the next data is a
        // separate launch block.
        if (c.app == &TownMap_ProcessTemplate) {
            EXPECT_EQ(child->args, use.nextData);
            EXPECT_EQ(static_cast<TownMapArgs *>(child->args)->mode, 0);
        } else {
            EXPECT_EQ(child->args, save_);
            EXPECT_EQ(static_cast<JournalLaunch *>(use.nextData)->save, save_);
        }
        // The process is freed before the launch data, and the slot is cleared so that the next
        // case finds its own child.
        Process_Free(child);
        field_.processBlock->childProcess = nullptr;
        Heap_Free(use.nextData);
    }
    ItemFieldUse_SetApps(nullptr);
}

// Row 10 on the field: the fade out, then the friend roster as the field's
// child over the save.
TEST_F(ItemFieldUse, TheRosterRowOnTheFieldStartsTheFriendRoster)
{
    Place(10, 10, kRight);
    // As in the fade test, this buffer makes the map count as running so that the row takes its
    // way through the fade.
    alignas(16) static u8 sMapProcess[512];
    field_.processBlock->mapProcess = reinterpret_cast<Process *>(sMapProcess);
    FieldApp_RegisterItemFieldUses();
    Register(ItemOfRow(10));
    EXPECT_EQ(FieldSystem_UseRegisteredItem(&field_), 1);
    EXPECT_EQ(TaskFunction(), ItemFieldUse_FadeTask);
    // Stops at the frame in which the child appears, or after 60. The child is then looked at and
    // freed without waiting for the task to end.
    for (int i = 0; i < 60 && field_.processBlock->childProcess == nullptr; i++) {
        Step();
    }
    Process *child = field_.processBlock->childProcess;
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->steps.main, FriendRosterApp.main);
    EXPECT_EQ(child->args, save_);
    Process_Free(child);
    field_.processBlock->childProcess = nullptr;
    field_.processBlock->mapProcess = nullptr;
    ItemFieldUse_SetApps(nullptr);
}

// Row 23 from the bag: the save prepared, then the recorder's host of
// kind 0 as the field's child over the save and arrival flag 53.
TEST_F(ItemFieldUse, TheRecorderRowStartsTheRecordersHost)
{
    Place(10, 10, kRight);
    FieldApp_RegisterItemFieldUses();
    FieldTask *menu = FieldTask_Start(&field_, [](FieldTask *) -> s32 { return 0; }, nullptr);
    ASSERT_NE(menu, nullptr);
    field_.processBlock->mapProcess = nullptr;
    ItemUseContext context = Context();
    ItemBagUse use {};
    // True says that the row has a use from the bag; what the launch produced is read from use and
    // from the child slot.
    EXPECT_TRUE(ItemFieldUse_UseFromBag(menu, ItemOfRow(23), 3, &context, &use));
    ASSERT_NE(use.nextData, nullptr);
    Process *child = field_.processBlock->childProcess;
    ASSERT_NE(child, nullptr);
    // The host is identified by its init function, taken from the template of kind 0.
    EXPECT_EQ(child->steps.init, RecorderHost_GetTemplate(0)->init);
    // The arguments and the next data are one block, so it is freed once below, after the process
    // that points to it.
    EXPECT_EQ(child->args, use.nextData);
    EXPECT_EQ(static_cast<RecorderHostArgs *>(use.nextData)->save, save_);
    EXPECT_EQ(static_cast<RecorderHostArgs *>(use.nextData)->fullMenu, 0u);
    // The map's music, for the host to play again after a battle video.
    const s32 mapId = field_.location->mapId;
    // Both values follow from the current map: its default music and the music chosen for it now.
    // They are separate fields because the two can differ.
    EXPECT_EQ(static_cast<RecorderHostArgs *>(use.nextData)->fieldMusic, FieldMusic_GetMapDefault(&field_, mapId));
    EXPECT_EQ(static_cast<RecorderHostArgs *>(use.nextData)->mapMusic, FieldMusic_GetForMap(&field_, mapId));
    Process_Free(child);
    field_.processBlock->childProcess = nullptr;
    Heap_Free(use.nextData);
    ItemFieldUse_SetApps(nullptr);
}

TEST_F(ItemFieldUse, BagUsesTellTheStartMenuWhatComesNext)
{
    Place(10, 10, kRight);
    ItemFieldUseApps apps {};
    apps.startPartyMenu = Launches::PartyMenu;
    apps.startMail = Launches::Mail;
    ItemFieldUse_SetApps(&apps);
    FieldTask *menu = FieldTask_Start(&field_, [](FieldTask *) -> s32 { return 0; }, nullptr);
    ASSERT_NE(menu, nullptr);
    // Two are added so that the count of 1 after the scent case shows that exactly one was used.
    Bag_TryAddItem(SaveData_GetBag(save_), ItemOfRow(14), 2, HEAP_ID_FIELD);
    struct Case {
        const char *name;
        u16 item;
        u32 next;
        FieldTaskFunc task;
        // The line expected in the launch log, or null when no launcher may be called. "party 5 2"
        // means party menu mode 5 for item 2.
        const char *launch;
    };
    // UseFromBag does not ask the checks itself: fishing gives its task although no water was
    // placed. Row 24 passes item 466 instead of its own item 25. Item 137 is mail of design 0,
    // while item 8 is no mail and leads nowhere. The berry row without a patch to plant in falls
    // back to the party menu.
    const Case cases[] = {
        { "use on a creature", ItemOfRow(1), ITEM_BAG_NEXT_PARTY_RETURN, nullptr, "party 5 2" },
        { "teach a machine's move", ItemOfRow(6), ITEM_BAG_NEXT_PARTY_RETURN, nullptr, "party 6 7" },
        { "row 20", ItemOfRow(20), ITEM_BAG_NEXT_PARTY_RETURN, nullptr, "party 16 21" },
        { "row 24", ItemOfRow(24), ITEM_BAG_NEXT_PARTY_RETURN, nullptr, "party 5 466" },
        { "mail 137", 137, ITEM_BAG_NEXT_MAIL_RETURN, nullptr, "mail 0 137" },
        { "mail outside its items", ItemOfRow(7), ITEM_BAG_NEXT_NONE, nullptr, nullptr },
        { "no plantable patch", ItemOfRow(8), ITEM_BAG_NEXT_PARTY_RETURN, nullptr, "party 5 9" },
        { "bicycle", ItemOfRow(4), ITEM_BAG_NEXT_TASK, ItemFieldUse_BicycleTask, nullptr },
        { "underground from a block without a way down", ItemOfRow(3), ITEM_BAG_NEXT_NONE, nullptr, nullptr },
        { "watering script", ItemOfRow(12), ITEM_BAG_NEXT_TASK, ItemFieldUse_ScriptTask, nullptr },
        { "scent", ItemOfRow(14), ITEM_BAG_NEXT_TASK, LureEffect_Task, nullptr },
        { "fishing", ItemOfRow(18), ITEM_BAG_NEXT_TASK, Fishing_Task, nullptr },
        { "escape without one in the bag", ItemOfRow(21), ITEM_BAG_NEXT_NONE, nullptr, nullptr },
        { "town map without its launcher", ItemOfRow(2), ITEM_BAG_NEXT_NONE, nullptr, nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Launches::log.clear();
        // The bag is opened with the map ended.
        field_.processBlock->mapProcess = nullptr;
        ItemUseContext context = Context();
        ItemBagUse use {};
        // True is expected even for cases that end in ITEM_BAG_NEXT_NONE, so a caller has to look
        // at use.next to learn whether anything follows.
        EXPECT_TRUE(ItemFieldUse_UseFromBag(menu, c.item, 3, &context, &use));
        EXPECT_EQ(use.next, c.next);
        EXPECT_EQ(use.nextTask, c.task);
        // A task needs the field to run on, so these cases must have started the map's process
        // again, which was cleared at the top of the pass.
        if (c.next == ITEM_BAG_NEXT_TASK) {
            EXPECT_EQ(use.nextStep, ITEM_BAG_NEXT_STEP_TASK);
            EXPECT_NE(field_.processBlock->mapProcess, nullptr) << "the map restarts first";
        }
        if (c.launch != nullptr) {
            EXPECT_EQ(Launches::log, std::vector<std::string> { c.launch });
            if (c.next == ITEM_BAG_NEXT_PARTY_RETURN) {
                // The 3 given to UseFromBag reaches the party menu as bagValue, except for row 24,
                // whose request carries 0.
                EXPECT_EQ(Launches::lastParty.bagValue, c.item == 466 ? 0 : 3);
            }
        } else {
            EXPECT_TRUE(Launches::log.empty());
        }
        if (c.task == ItemFieldUse_ScriptTask) {
            auto *block = static_cast<ItemScriptUse *>(use.nextData);
            // The script number and the item travel together in the next data, since the task that
            // reads them starts after this call has returned.
            EXPECT_EQ(block->scriptId, 2802u);
            EXPECT_EQ(block->itemId, c.item);
        }
        if (c.task == LureEffect_Task) {
            EXPECT_EQ(Bag_GetItemQuantity(SaveData_GetBag(save_), c.item, HEAP_ID_FIELD), 1u) << "one used up";
        }
    }
    // The last party request came from the berry row, which teaches nothing, so its move must be
    // 0.
    EXPECT_EQ(Launches::lastParty.move, 0);
}

} // namespace
