// The box list strip's places, colours and counts, the info panel of an
// egg and of names past their banks, the release check's 37 frames, and a
// party tray slide without a task that ends where it would have.
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/string.h"
#include "storage_box_walk_fixture.h"
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"
#include "support/storage_box_data.h"

#include <algorithm>
#include <vector>

namespace {

// Every test fills the party and boxes first and only then calls Open, so the app starts on
// finished save data. Later changes to the save are made behind the app's back.
class StorageBoxPartsTest : public test::StorageBoxFixture {
protected:
    void SetUp() override
    {
        // The base SetUp has to run first, since save_ is read below. The archives are written
        // here so that they are in place before a test opens the app.
        test::StorageBoxFixture::SetUp();
        test::WriteStorageBoxArchive();
        test::WriteStorageBoxIcons();
        test::WriteMessageArchive(Archive_GetPath(26), test::StorageBoxBanks());
        party_ = SaveData_GetParty(save_);
        Party_InitWithCapacity(party_, PARTY_CAPACITY);
    }

    void AddMember(const test::CreatureSketch &s)
    {
        const CreatureRecord creature = test::SketchedCreature(s);
        Party_AddCreature(party_, &creature);
    }

    // Borrowed from save_ and never freed here. It stays null until SetUp has run.
    Party *party_ = nullptr;
};

TEST_F(StorageBoxPartsTest, TheStripShowsThreeBoxesEitherSideOfTheSelectedOne)
{
    struct Case {
        u32 selected;
        std::vector<u32> boxes;
    };
    // The selected box sits at place 3 and the 18 boxes wrap round, so place p shows (selected +
    // 18 + p - 3) % 18. With box 16 selected, place 0 gives 13 and place 5 gives 0. Each list
    // holds seven boxes, so a BOX_LIST_PLACES above 7 would read past its end.
    for (const Case &c : { Case { 0, { 15, 16, 17, 0, 1, 2, 3 } }, Case { 16, { 13, 14, 15, 16, 17, 0, 1 } },
             Case { 17, { 14, 15, 16, 17, 0, 1, 2 } } }) {
        for (u32 p = 0; p < BOX_LIST_PLACES; p++) {
            EXPECT_EQ(BoxListPanel_GetPlaceBox(c.selected, p), c.boxes[p]) << c.selected << " place " << p;
        }
    }
}

TEST_F(StorageBoxPartsTest, DotsTakeTheColourClassEggsTheirOwnAndAClassPastTheTableTheFirst)
{
    test::SpeciesFields fields;
    fields.growthRate = 1;
    // The whole archive is filled before any colour is set, so only kinds 3, 4 and 5 differ from
    // the default. The one fields object is then reused, with its growth rate unchanged.
    std::vector<test::Bytes> kinds(test::kCreatureDataSpecies, test::SpeciesRecord(fields));
    fields.color = 2;
    kinds[3] = test::SpeciesRecord(fields);
    fields.color = 12;
    kinds[4] = test::SpeciesRecord(fields);
    fields.color = 9;
    kinds[5] = test::SpeciesRecord(fields);
    test::WriteGameArchive(2, kinds);
    struct Case {
        test::CreatureSketch creature;
        u32 colour;
    };
    // The egg flag comes before the colour class: kind 3 gives 234 as an egg and 229 hatched. The
    // classes go through a table and not a plain sum, as 2 gives 229 and 9 gives 233. Class 12
    // lies past that table and falls back to its first entry, 238.
    for (const Case &c : { Case { { .kind = 490, .egg = true }, 239 }, Case { { .kind = 3, .egg = true }, 234 },
             Case { { .kind = 3 }, 229 }, Case { { .kind = 5 }, 233 }, Case { { .kind = 4 }, 238 },
             Case { { .kind = 600 }, 238 } }) {
        const BoxCreatureRecord creature = test::SketchedBoxCreature(c.creature);
        EXPECT_EQ(BoxListPanel_GetDotColour(&creature), c.colour) << c.creature.kind;
    }
    // Wallpapers 0 and 5 are 208 plus their number, so 5 gives 213. That sum does not hold for the
    // whole range: 26 gives 226, not 234.
    for (const auto &[wallpaper, colour] : { std::pair { 26u, 226u }, std::pair { 5u, 213u }, std::pair { 0u, 208u } }) {
        EXPECT_EQ(BoxListPanel_GetBackgroundColour(wallpaper), colour);
    }
}

TEST_F(StorageBoxPartsTest, TheStripOpensOnBox0WithEachBoxsCountAndFollowsTheSelection)
{
    AddMember({ .kind = 20 });
    AddMember({ .kind = 21 });
    // Box 2 gets all 30 slots filled, to check the highest count a miniature can have. The kind is
    // slot + 1 so that no slot is given kind 0.
    for (u32 slot = 0; slot < 30; slot++) {
        Put(2, slot, static_cast<u16>(1 + slot));
    }
    Put(0, 7, 6);
    Put(16, 0, 6);
    BoxStorage_SetWallpaper(boxes_, 0, 5);
    Open(STORAGE_MODE_DEPOSIT);
    ASSERT_TRUE(Settle());
    // The cursor moves to the second member, kind 21, which is the one the end of the test looks
    // for in box 0.
    Press(SIM_BUTTON_RIGHT);
    ASSERT_EQ(App()->partySlot, 1u);
    // The deposit menu's first command is the store.
    Frame({ SIM_BUTTON_A });
    for (int i = 0; i < 3; i++) {
        Frame();
    }
    Frame({ SIM_BUTTON_A });
    int frames = 0;
    // The wait is capped: if the message never comes, frames ends at 40 and the assertion after
    // the loop fails instead of the test hanging.
    while (frames < 40 && App()->messageId != STORAGE_MSG_WHICH_BOX) {
        Frame();
        frames++;
    }
    ASSERT_LT(frames, 40);
    for (int i = 0; i < 3; i++) {
        Frame();
    }
    // A reference, so the checks after each button press see the strip as it is then, not as it
    // was when it opened.
    const BoxListPanel &strip = App()->display->boxList;
    EXPECT_EQ(strip.selectedBox, 0u);
    for (u32 p = 0; p < BOX_LIST_PLACES; p++) {
        EXPECT_NE(BoxListPanel_GetMiniature(App()->display, p), nullptr) << p;
    }
    EXPECT_EQ(strip.counts[0], 1u);
    EXPECT_EQ(strip.counts[2], 30u);
    EXPECT_EQ(strip.counts[16], 1u);
    const u8 *mini = strip.cache[0];
    EXPECT_EQ(BoxListPanel_GetCanvasPixel(mini, 9, 10), 213u) << "wallpaper 5's ground";
    // Slot 7 is one column and one row on from slot 0. Its dot at (12, 13) against (10, 11) means
    // six slots to a row and two pixels to a step.
    EXPECT_EQ(BoxListPanel_GetCanvasPixel(mini, 12, 13), BoxListPanel_GetDotColour(&boxes_->creatures[0][7]));
    EXPECT_EQ(BoxListPanel_GetCanvasPixel(mini, 10, 11), 213u) << "slot 0 is empty";
    EXPECT_EQ(BoxListPanel_GetCanvasPixel(mini, 0, 0), 0u) << "the frame stays";

    // Two steps left wrap from 0 to 17 and then 16. The strip now starts at box 13, which was
    // outside the first view of 15 to 3, so its cache mark shows that it was drawn on the way.
    for (int i = 0; i < 2; i++) {
        Frame({ SIM_BUTTON_LEFT });
        for (int f = 0; f < 3; f++) {
            Frame();
        }
    }
    EXPECT_EQ(StorageBox_GetSelectorBox(App()), 16u);
    EXPECT_EQ(strip.selectedBox, 16u);
    EXPECT_EQ(strip.cached[13], 1u) << "the boxes now shown were drawn";
    // Box 0 is full of nothing but its one creature: store there.
    for (int i = 0; i < 2; i++) {
        Frame({ SIM_BUTTON_RIGHT });
        for (int f = 0; f < 3; f++) {
            Frame();
        }
    }
    Frame({ SIM_BUTTON_A });
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Party_GetCount(party_), 1u);
    // Box 0 held a creature only in slot 7, so the stored one takes the first free slot, 0.
    EXPECT_EQ(BoxStorage_GetSlotValue(boxes_, 0, 0, CREATURE_VALUE_SPECIES, nullptr), 21u);
}

TEST_F(StorageBoxPartsTest, AFullBoxRefusesWithMessage13AndTheSelectorStaysOnIt)
{
    AddMember({ .kind = 20 });
    AddMember({ .kind = 21 });
    for (u32 slot = 0; slot < 30; slot++) {
        Put(0, slot, static_cast<u16>(1 + slot));
    }
    Open(STORAGE_MODE_DEPOSIT);
    ASSERT_TRUE(Settle());
    Press(SIM_BUTTON_RIGHT);
    Frame({ SIM_BUTTON_A });
    for (int i = 0; i < 3; i++) {
        Frame();
    }
    Frame({ SIM_BUTTON_A });
    // This loop has no assertion of its own. If the selector never appeared, the message check
    // further down would fail instead.
    for (int i = 0; i < 40 && App()->messageId != STORAGE_MSG_WHICH_BOX; i++) {
        Frame();
    }
    for (int i = 0; i < 3; i++) {
        Frame();
    }
    Frame({ SIM_BUTTON_A });
    for (int i = 0; i < 5; i++) {
        Frame();
    }
    EXPECT_EQ(App()->messageId, u32 { STORAGE_MSG_BOX_FULL });
    Frame({ SIM_BUTTON_A });
    for (int i = 0; i < 5; i++) {
        Frame();
    }
    EXPECT_EQ(App()->messageId, u32 { STORAGE_MSG_WHICH_BOX }) << "the selector again";
    EXPECT_EQ(StorageBox_GetSelectorBox(App()), 0u) << "on the same box";
    EXPECT_EQ(Party_GetCount(party_), 2u);
    // Place 3 is the middle of the strip, where the selected box is shown.
    EXPECT_NE(BoxListPanel_GetMiniature(App()->display, 3), nullptr) << "the strip stayed open";
    Frame({ SIM_BUTTON_B });
    ASSERT_TRUE(Settle());
    EXPECT_EQ(args_.result, 0u);
}

TEST_F(StorageBoxPartsTest, AnEggsPanelHasNamesButNoNumberLevelSignOrTicker)
{
    boxes_->creatures[0][0] = test::SketchedBoxCreature({ .kind = 6, .egg = true });
    Open(STORAGE_MODE_MOVE);
    ASSERT_TRUE(Settle());
    const StorageBoxInfoPanel &info = App()->info;
    EXPECT_EQ(info.egg, 1u);
    EXPECT_EQ(info.gender, 255u) << "no sign";
    EXPECT_GT(String_GetLength(info.kindName), 0u);
    // A hundred idle frames give a ticker time to start moving, so the state checked afterwards is
    // not just its opening value.
    for (int i = 0; i < 100; i++) {
        Frame();
    }
    EXPECT_EQ(App()->display->info.tickerState, 4u) << "the ticker stands still";
    EXPECT_EQ(BoxSprites_GetTypeIcon(App()->display, 0), nullptr);
}

bool HoldsText(const String *string, const char *text)
{
    const test::Codes codes = test::GameChars(text);
    // The null test and the length test come first, so std::equal runs only over two texts of the
    // same length and cannot read past the shorter one.
    return string != nullptr && String_GetLength(string) == codes.size()
        && std::equal(codes.begin(), codes.end(), String_GetChars(string));
}

// An egg's nickname is its egg name; the box shows it where the kind's name
// would be, in the info panel and in the compare slot, and an empty hand
// reads the box's own "nothing" (bank 19), not the item bank's first entry.
TEST_F(StorageBoxPartsTest, AnEggShowsItsEggNameForItsKindAndNoItemReadsTheBoxsNothing)
{
    CreatureRecord egg = test::SketchedCreature({ .kind = 6, .egg = true });
    test::Codes eggName = test::GameChars("EGG");
    // The setter gets a bare pointer with no length, so the name is padded to eleven codes with
    // 0xFFFF. The nickname must be set before the box part is stored in the next step.
    eggName.resize(11, 0xFFFF);
    Creature_SetValue(&egg, CREATURE_VALUE_NICKNAME_CHARS, eggName.data());
    Creature_StoreBoxPart(&egg, &boxes_->creatures[0][0]);
    boxes_->creatures[0][1] = test::SketchedBoxCreature({ .kind = 5 });
    Open(STORAGE_MODE_COMPARE);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Press(SIM_BUTTON_DOWN)) << "from the header to the first slot";
    const StorageBoxInfoPanel &info = App()->info;
    const StorageBoxCompareEntry *entry = StorageBox_GetCompareEntry(App(), 0);
    EXPECT_TRUE(HoldsText(info.kindName, "EGG")) << "not the kind inside";
    EXPECT_EQ(String_GetLength(info.nickname), 0u);
    EXPECT_TRUE(HoldsText(entry->name, "EGG"));
    EXPECT_TRUE(HoldsText(info.itemName, "NOTHING")) << "no item: entry 20 of bank 19";

    // info and entry still point at the app's own data, so after the move to slot 1 they show the
    // second creature without being fetched again.
    ASSERT_TRUE(Press(SIM_BUTTON_RIGHT));
    EXPECT_TRUE(HoldsText(info.kindName, "KINDF"));
    EXPECT_GT(String_GetLength(info.nickname), 0u);
    EXPECT_EQ(String_Compare(entry->name, info.nickname), 0) << "a creature's compare slot names it by nickname";
    EXPECT_TRUE(HoldsText(info.itemName, "NOTHING"));
}

TEST_F(StorageBoxPartsTest, AnItemOrAbilityPastItsBankHasAnEmptyName)
{
    boxes_->creatures[0][0] = test::SketchedBoxCreature({ .kind = 6, .item = 600 });
    const u32 ability = 200;
    BoxStorage_SetCreatureValue(boxes_, 0, 0, CREATURE_VALUE_ABILITY, &ability);
    Open(STORAGE_MODE_MOVE);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(String_GetLength(App()->info.itemName), 0u);
    EXPECT_EQ(String_GetLength(App()->info.abilityName), 0u);
    // The nature name shows that the panel was filled in, so the two empty names come from numbers
    // past their banks and not from a panel left blank.
    EXPECT_GT(String_GetLength(App()->info.natureName), 0u);
}

TEST_F(StorageBoxPartsTest, TheReleaseCheckScansTheBoxes15SlotsAFrameAndEndsIn37Frames)
{
    boxes_->creatures[0][0] = test::SketchedBoxCreature({ .kind = 6, .move = 57 });
    Open(STORAGE_MODE_MOVE);
    ASSERT_TRUE(Settle());
    StorageBox_StartReleaseCheck(App());
    int frames = 0;
    while (StorageBox_IsReleaseCheckDone(App()) == 0 && frames < 60) {
        // Runs the main task list directly instead of a whole Frame, so frames counts runs of the
        // scan alone. Eighteen boxes of 30 slots at 15 a run make 36 runs, and the 37th ends the
        // check.
        SysTask_RunList(SysTask_GetMainList());
        frames++;
        if (frames == 2) {
            EXPECT_EQ(App()->releaseCheck.box, 1u) << "two frames a box";
        }
    }
    EXPECT_EQ(frames, 37);
    EXPECT_EQ(StorageBox_IsReleaseAllowed(App()), 0u) << "only it knows the move";

    boxes_->creatures[0][0] = test::SketchedBoxCreature({ .kind = 6 });
    // The creature was swapped directly in the box data, so the cursor's target is refreshed
    // before the second check starts. That check is done at once, with no task run in between.
    StorageBox_UpdateCursorTarget(App());
    StorageBox_StartReleaseCheck(App());
    EXPECT_EQ(StorageBox_IsReleaseCheckDone(App()), 1u) << "knowing none, no scan";
    EXPECT_EQ(StorageBox_IsReleaseAllowed(App()), 1u);
}

TEST_F(StorageBoxPartsTest, APickUpDipsTheHand12PixelsAndRaisesItWithTheCreature)
{
    Put(0, 0, 6);
    Open(STORAGE_MODE_MOVE);
    ASSERT_TRUE(Settle());
    Frame({ SIM_BUTTON_A });
    for (int i = 0; i < 3; i++) {
        Frame();
    }
    Frame({ SIM_BUTTON_A });
    std::vector<s32> dips;
    std::vector<s32> iconY;
    for (int i = 0; i < 20; i++) {
        Frame();
        const BoxDisplay *display = App()->display;
        dips.push_back(display->cursor.dip);
        // An empty hand is recorded as -1, which keeps iconY in step with dips, one entry a frame.
        // Sprite positions are in 4096ths of a pixel.
        const Sprite *held = display->hand.count != 0 ? display->hand.icons[0].sprite : nullptr;
        iconY.push_back(held != nullptr ? Sprite_GetPosition(held)->y / 4096 : -1);
    }
    // max_element returns the first of equal values, so bottom is the frame in which the hand
    // first reaches 12.
    const auto deepest = std::max_element(dips.begin(), dips.end());
    EXPECT_EQ(*deepest, 12);
    EXPECT_EQ(dips.back(), 0);
    const size_t bottom = static_cast<size_t>(deepest - dips.begin());
    const s32 slotY = 40;
    EXPECT_EQ(iconY[bottom], slotY) << "the creature waits on its slot for the hand";
    EXPECT_EQ(iconY.back(), App()->display->cursor.y + 4) << "then rides 4 below the hand";
    EXPECT_EQ(App()->handState, u32 { STORAGE_HAND_ONE });
}

TEST_F(StorageBoxPartsTest, AReleaseCheckWithoutItsTaskKeepsTheCreature)
{
    boxes_->creatures[0][0] = test::SketchedBoxCreature({ .kind = 6, .move = 57 });
    // A second creature with move 57 means that a full scan would find another one that knows it.
    // The refusal below therefore comes from the missing task and not from the boxes.
    boxes_->creatures[3][0] = test::SketchedBoxCreature({ .kind = 7, .move = 57 });
    Open(STORAGE_MODE_MOVE);
    ASSERT_TRUE(Settle());
    std::vector<SysTask *> fillers;
    // Tasks are created until the list has no room and returns null. This waits until the app has
    // opened and settled, so that only the release check goes without a task.
    while (SysTask *task = SysTask_Create([](SysTask *, void *) {}, nullptr, 9)) {
        fillers.push_back(task);
    }
    StorageBox_StartReleaseCheck(App());
    EXPECT_EQ(StorageBox_IsReleaseCheckDone(App()), 1u) << "no scan to wait for";
    EXPECT_EQ(StorageBox_IsReleaseAllowed(App()), 0u) << "unchecked, the creature stays";
    for (SysTask *task : fillers) {
        SysTask_Remove(task);
    }
}

TEST_F(StorageBoxPartsTest, APartyCountAboveSixIsTakenAsSix)
{
    for (int i = 0; i < 6; i++) {
        AddMember({ .kind = static_cast<u16>(20 + i) });
    }
    // The count is overwritten after six real members were added, so it claims three more than
    // there are. The last check shows that the stored count itself becomes 6, not just the number
    // of icons drawn.
    party_->count = 9;
    Put(0, 0, 5);
    Open(STORAGE_MODE_MOVE);
    ASSERT_TRUE(Settle());
    // The box has five rows, so five steps down from the top row leave the grid at the bottom,
    // where A leads to the party.
    for (int i = 0; i < 5; i++) {
        Press(SIM_BUTTON_DOWN);
    }
    Press(SIM_BUTTON_A);
    ASSERT_EQ(App()->area, STORAGE_AREA_PARTY);
    for (u32 p = 0; p < PARTY_TRAY_PLACES; p++) {
        EXPECT_NE(PartyTray_GetIcon(App()->display, p)->sprite, nullptr) << p;
    }
    EXPECT_EQ(Party_GetCount(party_), 6u);
}

void Idle(SysTask *, void *) {}

TEST_F(StorageBoxPartsTest, ATraySlideWithoutItsTaskEndsOpenWithItsIconsOnTheirPlaces)
{
    AddMember({ .kind = 20 });
    AddMember({ .kind = 21 });
    Open(STORAGE_MODE_MOVE);
    ASSERT_TRUE(Settle());
    for (int i = 0; i < 5; i++) {
        Press(SIM_BUTTON_DOWN);
    }
    // The V-blank list full: the slide cannot start.
    std::vector<SysTask *> fillers;
    // Only the V-blank list is filled. The main list keeps its room, so the rest of the app's
    // tasks are not held back by these fillers.
    while (SysTask *task = SysTask_CreateOnVBlankList(Idle, nullptr, 5)) {
        fillers.push_back(task);
    }
    Frame({ SIM_BUTTON_A });
    for (int i = 0; i < 40 && App()->area != STORAGE_AREA_PARTY; i++) {
        Frame();
    }
    const PartyTray &tray = App()->display->party;
    EXPECT_EQ(tray.position, 0u) << "drawn open";
    EXPECT_EQ(tray.busy, 0u);
    for (u32 p = 0; p < 2; p++) {
        s32 x = 0;
        s32 y = 0;
        // Places are in whole pixels and sprite positions in 4096ths, hence the factor in the
        // comparison below.
        PartyTray_GetPlacePosition(App()->display, p, &x, &y);
        const Sprite *icon = PartyTray_GetIcon(App()->display, p)->sprite;
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(Sprite_GetPosition(icon)->y, y * 4096) << p;
        EXPECT_EQ(Sprite_GetDrawFlag(icon), 1u);
    }
    for (SysTask *task : fillers) {
        SysTask_Remove(task);
    }
}

} // namespace

// Tasks 17 and 18 are how the box's item description shows its bar: each
// case opens it over the creature under the hand and closes it again.
TEST_F(StorageBoxPartsTest, TheItemBarRises56PixelsWithTheItemsTextAndFallsBack)
{
    struct Case {
        u16 item;
        bool text;
    };
    // Item 0 also has text, so an empty hand still gets a filled bar. Only 600, past the bank,
    // leaves it empty.
    const Case cases[] = { { 5, true }, { 0, true }, { 600, false } };
    for (u32 slot = 0; slot < 3; slot++) {
        boxes_->creatures[0][slot] = test::SketchedBoxCreature({ .kind = 6, .item = cases[slot].item });
    }
    Open(STORAGE_MODE_MOVE);
    ASSERT_TRUE(Settle());
    BoxDisplay *display = App()->display;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        // The loop must go by reference for this address comparison to work. It skips the first
        // step right, so that case n is read with the cursor on slot n.
        if (&c != &cases[0]) {
            ASSERT_TRUE(Press(SIM_BUTTON_RIGHT));
        }
        ASSERT_EQ(StorageBox_GetActiveItem(App()), c.item);
        const auto run = [&](u32 task) {
            BoxDisplay_StartTask(display, task);
            std::vector<s32> offsets;
            // The offset is read after each frame, up to and including the one that ends the task.
            // At most 20 are recorded, so a task that never ends gives a wrong list and not a
            // hang.
            for (int f = 0; f < 20 && BoxDisplay_IsTaskDone(display, task) == 0; f++) {
                Frame();
                offsets.push_back(Bg_GetYOffset(display->bgConfig, 1));
            }
            return offsets;
        };
        // The values fit a step just under 56 / 6 pixels with the fraction dropped: three steps
        // give 27 and six give 55, and the last frame sets the full 56. The leading 0 is a frame
        // before the bar moves.
        EXPECT_EQ(run(BOX_TASK_OPEN_ITEM_BAR), (std::vector<s32> { 0, 9, 18, 27, 37, 46, 55, 56 }));
        const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(display->bgConfig, 1));
        ASSERT_NE(map, nullptr);
        ASSERT_NE(display->boxList.bar, nullptr);
        // A map entry holds the tile in its low bits and the palette in its top four, so this is
        // tile 1 in palette 3. Row 24 is the first below the 192-pixel screen, and rows 24 to 30
        // make the 56 pixels that the bar rises.
        EXPECT_EQ(map[24 * 32], 1 | 3 << 12) << "the bar's top row";
        EXPECT_EQ(map[30 * 32 + 4], 1 | 3 << 12) << "the bar's bottom row";
        EXPECT_EQ(map[25 * 32 + 5], 178 | 2 << 12) << "the text window";
        const String *text = display->boxList.text;
        EXPECT_EQ(String_GetLength(text) > 0, c.text) << "an item past bank 391 shows an empty bar";

        // Going down, the same step is taken off 56, so the dropped fraction falls the other way:
        // the third value is 28 here and 27 on the way up. The first frame already moves.
        EXPECT_EQ(run(BOX_TASK_CLOSE_ITEM_BAR), (std::vector<s32> { 46, 37, 28, 18, 9, 0, 0 }));
        EXPECT_EQ(map[24 * 32], 0) << "the layer is cleared";
        EXPECT_EQ(map[25 * 32 + 5], 0);
    }
}

TEST_F(StorageBoxPartsTest, TheInfoPanelsDecorationSitsUnderThePictureBehindTheWindowsLayer)
{
    Open(STORAGE_MODE_MOVE);
    ASSERT_TRUE(Settle());
    const Sprite *decoration = App()->display->sprites->decoration;
    ASSERT_NE(decoration, nullptr);
    const FixedVec3 *place = Sprite_GetPosition(decoration);
    EXPECT_EQ(place->x, 56 * 4096);
    EXPECT_EQ(place->y, 176 * 4096);
    EXPECT_EQ(Sprite_GetPriority(decoration), 47u);
    // On this hardware the OAM priority runs from 0 to 3, with 3 the furthest back, so background
    // layers with a lower number cover the decoration.
    EXPECT_EQ(Sprite_GetOamPriority(decoration), 3u);
}
