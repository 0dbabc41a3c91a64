// Facility D's screen toolkit: the cursor position helpers, the window
// sets, the rank records by mode (mode 3 per friend), and the sprite
// context with its creature icons, its null-safe handles and its missing
// archives.
#include "tests/game/facilities/facility_fixture.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/d/facility_d.h"
#include "game/graphics/display.h"
#include "game/facilities/d/facility_d_screen_helpers.h"
#include "game/field/records/facility_record_ids.h"
#include "game/online/online_match.h"
#include "game/system/memory/heap.h"
#include "support/creature_builder.h"
#include "support/battle_screen_data.h"
#include "support/graphics_singletons.h"
#include "support/party_menu_data.h"

namespace {

// Checks the helpers that facility D's screens share, from plain arithmetic to sprites. The
// position and window set tests need no set-up, while the others take the save, the screen heap
// and a party of three from the fixture. The sprite tests write their archives before
// FacilityDSprites_Init loads from them, and free an icon before the set it was made from. The
// online partner is global state that picks the record of mode 3, so the fixture resets it after
// each test.
struct ChoiceCase {
    u8 count;
    u8 code;
    u8 position;
};

TEST(FacilityDScreenHelpers, ChoiceCodesNameTheCreaturePosition)
{
    // The partner's choices come as position + count.
    const ChoiceCase cases[] = { { 4, 5, 1 }, { 4, 3, 3 }, { 3, 3, 0 }, { 3, 5, 2 }, { 4, 0, 0 }, { 4, 7, 3 } };
    // A code below the count is already a position, and from the count upwards the count is taken
    // off: with count 4, code 3 stays 3 and code 5 gives 1. Count 3 with code 3 is the edge and
    // gives 0.
    for (const ChoiceCase &c : cases) {
        EXPECT_EQ(FacilityD_PositionFromChoice(c.count, c.code), c.position) << int(c.count) << " " << int(c.code);
    }
    // The slot comes back unchanged whatever the count, even 0.
    for (u8 count : { 0, 3, 4, 9 }) {
        EXPECT_EQ(FacilityD_GetPartySlot(count, 2), 2);
    }
}

TEST(FacilityDScreenHelpers, TheWindowSetsHoldEachScreensWindows)
{
    ASSERT_NE(FacilityD_GetWindowSet(0), nullptr);
    ASSERT_NE(FacilityD_GetWindowSet(1), nullptr);
    EXPECT_EQ(FacilityD_GetWindowSet(0)->count, 18u);
    EXPECT_EQ(FacilityD_GetWindowSet(1)->count, 12u);
    EXPECT_EQ(FacilityD_GetWindowSet(2), nullptr);
    // Unknown sets add and remove nothing.
    Window w[1] {};
    // The 2 is the number of the set found missing above, not a count of windows: the array holds
    // one. With nothing to add, the null first argument is not needed either.
    FacilityD_AddWindows(nullptr, w, 2);
    FacilityD_RemoveWindows(w, 2);
    EXPECT_FALSE(Window_IsInUse(&w[0]));
}

class FacilityDScreenHelpersTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        // The party is allocated from this heap, so the heap has to exist first and TearDown frees
        // the party before destroying it.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, FACILITY_D_SCREEN_HEAP, 0x25000), 0);
        party_ = Party_New(FACILITY_D_SCREEN_HEAP);
        for (u32 species : { 25u, 4u, 7u }) {
            const CreatureRecord c = test::MakeCreature({ .species = species });
            Party_AddCreature(party_, &c);
        }
    }

    void TearDown() override
    {
        // Left set, the partner would leak into whatever test runs next in this process.
        OnlineMatch_SetPartnerForTests(ONLINE_MATCH_NO_PARTNER);
        test::FreeGraphicsSingletons();
        Heap_Free(party_);
        Heap_Destroy(FACILITY_D_SCREEN_HEAP);
        FacilityFixture::TearDown();
    }

    // Reads the save directly, so a rank is checked against its record and not just against the
    // helper that wrote it. The friend slot follows the partner set at the time of the call.
    u32 Record(u32 id) { return FacilityData_GetRecord(SaveData_GetFacilityData(save_), id, FacilityRecords_GetFriendSlot(id)); }

    // Archive 19 as the party list keeps it, with the icons' palettes.
    static void WriteIcons()
    {
        std::vector<test::Bytes> members(500);
        members[CreatureIcon_GetPaletteMemberIndex()] = test::PaletteLinesFile({ 0, 0x7FFF }, 3);
        members[CreatureIcon_GetAnimMemberIndex()] = test::PartyMenuIconAnims();
        members[CreatureIcon_GetCellMemberIndex()] = test::PartyMenuIconCells();
        // Starts at 7 to leave the palette, animation and cell members written above as they are.
        for (u32 m = 7; m < members.size(); ++m) {
            members[m] = test::PartyMenuIconFile(m % 3, false);
        }
        test::WriteGameArchive(CREATURE_ICON_ARCHIVE, members);
    }

    Party *party_ = nullptr;
};

TEST_F(FacilityDScreenHelpersTest, RanksAreTheModesRecords)
{
    // A mode and kind with the record they should land in. Kinds of one mode lie side by side:
    // mode 0 has 75 for kind 0 and 77 for kind 2.
    struct RankCase {
        u8 mode;
        u8 kind;
        u32 id;
    };
    const RankCase cases[] = { { 0, 0, 75 }, { 0, 2, 77 }, { 1, 1, 84 }, { 2, 0, 91 }, { 3, 2, 141 } };
    // Set before the loop because its last case, mode 3, needs a friend to store under.
    OnlineMatch_SetPartnerForTests(2);
    for (const RankCase &c : cases) {
        FacilityD_WriteRank(save_, c.mode, c.kind, 2);
        EXPECT_EQ(Record(c.id), 2u) << c.id;
        EXPECT_EQ(FacilityD_GetRank(save_, c.mode, c.kind), 2) << c.id;
    }
    // Mode 3 keeps one record per friend.
    OnlineMatch_SetPartnerForTests(5);
    EXPECT_EQ(FacilityD_GetRank(save_, 3, 2), 0);
    // Friend 5 gets a different rank, so reading 2 again for friend 2 proves that the two records
    // are apart.
    FacilityD_WriteRank(save_, 3, 2, 3);
    OnlineMatch_SetPartnerForTests(2);
    EXPECT_EQ(FacilityD_GetRank(save_, 3, 2), 2);
    // Out of range: nothing read or written; values kept within 1-3.
    EXPECT_EQ(FacilityD_GetRank(save_, 4, 0), 0);
    EXPECT_EQ(FacilityD_GetRank(save_, 0, 3), 0);
    // 9 reads back as 3 and 0 as 1, so a rank once written doesn't look like an unset one, which
    // reads 0.
    FacilityD_WriteRank(save_, 0, 0, 9);
    EXPECT_EQ(FacilityD_GetRank(save_, 0, 0), 3);
    FacilityD_WriteRank(save_, 0, 0, 0);
    EXPECT_EQ(FacilityD_GetRank(save_, 0, 0), 1);
}

TEST_F(FacilityDScreenHelpersTest, UnlinkedTheFourthIconSetShowsSlotZero)
{
    test::WritePartyMenuData();
    WriteIcons();
    test::WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, test::StillAnimFile());
    // The party screen's banks: OBJ memory for both screens.
    const VramBankTemplate banks { 4, 0, 0x80, 0, 0x10, 0, 0x100, 0, 3, 0x60 };
    Display_SetVramBanks(&banks);
    FacilityDSprites sprites;
    FacilityDSprites_Init(&sprites, party_, 0);
    // The resources are one flat array with a run of FACILITY_D_RESOURCE_KINDS entries for each
    // set.
    auto chars = [&](u32 set) { return sprites.resources[set * FACILITY_D_RESOURCE_KINDS + SPRITE_RESOURCE_CHARS]; };
    for (u32 set = 3; set < 7; ++set) {
        ASSERT_NE(chars(set), nullptr) << set;
    }
    // Set 6 is a second load of slot 0's icon member: same size as set 3's.
    EXPECT_EQ(SpriteResource_GetCharData(chars(6))->size, SpriteResource_GetCharData(chars(3))->size);
    // Sets 4-6 draw with set 3's palette, cells and animations.
    FacilityDIcon *icon = FacilityDIcon_New(&sprites, 6, 3, 3, 1, 72, 40, 1);
    ASSERT_NE(icon, nullptr);
    // Sprite positions carry 12 fraction bits, hence the shift.
    EXPECT_EQ(Sprite_GetPosition(icon->sprite)->x, 72 << 12);
    FacilityDIcon_PlaceAtHome(icon, 0);
    EXPECT_EQ(Sprite_GetPosition(icon->sprite)->y, 40 << 12);
    // With the second argument 1 the height depends on the animation frame: frame 0 sits 3 above
    // home (40 - 3 = 37), and a later frame 1 below it (40 + 1 = 41). With 0 the icon stays at 40.
    Sprite_SetAnimFrame(icon->sprite, 0);
    FacilityDIcon_PlaceAtHome(icon, 1);
    EXPECT_EQ(Sprite_GetPosition(icon->sprite)->y, 37 << 12);
    for (int i = 0; i < 64 && Sprite_GetAnimFrame(icon->sprite) == 0; ++i) {
        Sprite_UpdateAnimation(icon->sprite, 1 << 12);
    }
    const u16 frame = Sprite_GetAnimFrame(icon->sprite);
    // Still on frame 0, the check for 41 would test the wrong case, so the test stops here.
    ASSERT_NE(frame, 0);
    FacilityDIcon_PlaceAtHome(icon, 1);
    EXPECT_EQ(Sprite_GetPosition(icon->sprite)->y, 41 << 12);
    // The same sequence again leaves the frame alone.
    FacilityDIcon_ChangeAnimation(icon, Sprite_GetAnimation(icon->sprite));
    EXPECT_EQ(Sprite_GetAnimFrame(icon->sprite), frame);
    // Stores the new home without moving the sprite, so x stays 72.
    FacilityDIcon_SetHome(icon, 10, 12);
    EXPECT_EQ(Sprite_GetPosition(icon->sprite)->x, 72 << 12);
    EXPECT_EQ(FacilityDIcon_Free(icon), 0u);
    FacilityDSprites_Free(&sprites);
}

TEST_F(FacilityDScreenHelpersTest, MissingArchivesLoadNothingAndMakeNoSprite)
{
    // Archive 151 with every member short, archive 19 with too few members.
    test::WriteGameArchive(151, std::vector<test::Bytes>(40, test::Bytes(4)));
    // Three members are too few for the icons, so this archive has absent members as well as short
    // ones.
    test::WriteGameArchive(CREATURE_ICON_ARCHIVE, std::vector<test::Bytes>(3, test::Bytes(4)));
    FacilityDSprites sprites;
    FacilityDSprites_Init(&sprites, party_, 1);
    EXPECT_EQ(LogCount("of archive 151 is missing or short"), 4u);
    EXPECT_GE(LogCount("of archive 19 is missing or short"), 4u);
    EXPECT_EQ(FacilityDSprites_AddSprite(&sprites, 0, 0, 0, 0, 0, 0, 0), nullptr);
    FacilityDIcon *icon = FacilityDIcon_New(&sprites, 3, 3, 3, 0, 0, 0, 0);
    EXPECT_EQ(icon, nullptr);
    // Null handles are no-ops.
    FacilityDIcon_SetVisible(icon, 1);
    FacilityDIcon_PlaceAtHome(icon, 1);
    FacilityDIcon_PlayFlash(icon, 211, 106);
    EXPECT_FALSE(FacilityDIcon_IsAnimating(icon));
    FacilityDSprites_SetItemIcon(&sprites, 149);
    // Has to cope with a set for which nothing was loaded.
    FacilityDSprites_Free(&sprites);
}

} // namespace
