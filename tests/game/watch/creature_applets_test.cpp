// The watch's creature applets on a new game's field, headless, each
// reached through the device's registry and reading the live save: the
// creature log from the watch's history, the chain counter from the grass
// radar, the party status from the party.
#include "game/data/blocks/block_access.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/obtained_creature.h"
#include "game/data/storage/party.h"
#include "game/data/world/encounter_block.h"
#include "game/field/day_care/day_care.h"
#include "game/field/process/field_watch.h"
#include "game/system/records/day_care.h"
#include "game/field/encounters/grass_radar.h"
#include "game/graphics/bg/bg_config.h"
#include "game/party_screens/scratch_buffer.h"
#include "game/sound/sound.h"
#include "game/watch/creatures/creature_applets.h"
#include "game/watch/watch_icons.h"
#include "game/system/numbers/random.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"
#include "support/creature_builder.h"
#include "support/day_care_builder.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"
#include "support/loaded_fonts.h"
#include "support/lz77_encoder.h"
#include "support/message_bank_builder.h"
#include "support/title_data_tree.h"
#include "game/system/files/archive.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "reg/reg_memory.h"
#include "support/watch_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr u32 kPartyStatus = 4;
constexpr u32 kCreatureLog = 9;
constexpr u32 kChainCounter = 19;
// Two held items that draw different marks: mail shows mark sequence 1, the plain item sequence 0.
constexpr u32 kItemMail = 137;
constexpr u32 kItemPlain = 1;

// A copy of what a test needs from one sprite, so it stays as it was while later frames move the
// sprite. The offset counts tiles of 32 bytes in SubObjImage.
struct Shown {
    s32 x;
    s32 y;
    u32 sequence;
    u32 charOffset;
    u32 palette;
};

// The shown sprites of the pool, in pixels.
std::vector<Shown> ShownSprites(WatchDevice *device)
{
    std::vector<Shown> all;
    // No device gives an empty list, the same as no sprites. Tests that expect emptiness therefore
    // first assert that the applet opened.
    if (device == nullptr) {
        return all;
    }
    for (const WatchSprite *s = WatchDevice_GetSpritePool(device)->head; s != nullptr; s = s->next) {
        if (s->hidden != 0 || s->animation.controller.sequence == nullptr) {
            continue;
        }
        // The division drops the fraction, so a drifting icon is reported at a whole pixel up to
        // one short of its true place. The sequence number is the distance from the start of the
        // bank's array.
        all.push_back({ s->x / 4096, s->y / 4096,
            static_cast<u32>(s->animation.controller.sequence - s->animBank->sequences), s->charOffset,
            s->paletteOffset });
    }
    return all;
}

// The result points into the given list. On a temporary, as in At(Sprites(), x, y), it lasts only
// to the end of that full expression, so tests that keep the pointer name the list first. With two
// sprites at one place, the first in pool order is returned.
const Shown *At(const std::vector<Shown> &sprites, s32 x, s32 y)
{
    for (const Shown &s : sprites) {
        if (s.x == x && s.y == y) {
            return &s;
        }
    }
    return nullptr;
}

// The icon's frame as the fixture drew it for member m (0 colour, 1 ring,
// 2 body, 3 digits), compared over the whole 32 x 32 frame 0.
bool IconShowsMember(u32 tile, u32 member)
{
    // Icons of different members differ in their digits: compare with a
    // fresh copy loaded the way the watch loads them.
    u8 saved[512];
    // 512 bytes are 16 tiles of 32, one 32 x 32 frame at 4 bits a pixel. The copy is taken before
    // the load below writes to the same memory.
    std::memcpy(saved, &SubObjImage[tile * 32], sizeof saved);
    // The load overwrites sprite memory from tile 400, byte 12800, on. An applet whose own images
    // reached that far would have them replaced by this check.
    const u32 scratch = 400;
    const u32 loaded = WatchDevice_LoadIconImages(scratch, &member, 1, 0);
    // The count must be 1 as well: a load that failed would leave older bytes at the scratch
    // place, which could happen to match. In the icon archive species s is member 7 + s, so 25 is
    // member 32; the egg is member 501.
    const bool same = loaded == 1 && std::memcmp(saved, &SubObjImage[scratch * 32], sizeof saved) == 0;
    return same;
}

CreatureRecord Creature(u32 species)
{
    return test::MakeCreature({ .species = species });
}

void Set(CreatureRecord &c, u32 field, u32 value)
{
    Creature_SetValue(&c, field, &value);
}

// Opens one applet on a field built for the test. A test passes a function that fills the save;
// OpenOn writes the archives, opens the field with that save and reports whether the wanted applet
// is running. Afterwards the test drives frames with touches and lifts and reads the result back
// from the sprite pool, the registers and the sound log.
class CreatureAppletTest : public testing::Test {
protected:
    // Tests that open the field several times close it themselves, so this close may come after
    // one already made.
    void TearDown() override { field_.walk.Close(); }

    bool OpenOn(u32 applet, const std::function<void(SaveData *)> &prepareSave)
    {
        ScratchBuffer_Clear();
        WriteSpecies();
        // Set before Open, which is what runs it; the save has to be filled before the applet
        // reads it at its start.
        field_.prepareSave = prepareSave;
        const bool open = field_.Open([applet](WatchSaveData *watch) {
            WatchSaveData_RegisterApplet(watch, applet);
            // A second applet, so that the tests calling SwitchNext have another one to go to.
            WatchSaveData_RegisterApplet(watch, 3);
            watch->shownApplet = static_cast<u8>(applet);
        });
        // True only if the applet asked for is the one running, so asserting the result of an open
        // also proves that the applet was registered and started. The device is not asked when the
        // open failed.
        return open && WatchDevice_GetRunningApplet(field_.Device()) == static_cast<s32>(applet);
    }
    // The lift matters: without it the next tap would continue the same press, and a held stylus
    // gives one cry, not two.
    void Tap(u16 x, u16 y)
    {
        field_.Touch(x, y, 1);
        field_.Lift();
    }
    std::vector<Shown> Sprites() { return ShownSprites(field_.Device()); }
    // Species records (growth curve 1, the cube of the level; species 133
    // never mirrored) and the growth curves.
    static void WriteSpecies()
    {
        test::SpeciesFields plain;
        plain.growthRate = 1;
        // Records are indexed by species, so 500 of them cover 0 to 499. Species such as 600 lie
        // beyond the table, which the tests with hostile data rely on.
        std::vector<test::Bytes> records(500, test::SpeciesRecord(plain));
        test::SpeciesFields unmirrored = plain;
        unmirrored.noFlip = true;
        records[133] = test::SpeciesRecord(unmirrored);
        test::WriteGameArchive(2, records);
        std::array<u32, 101> cube {};
        for (u32 n = 0; n <= 100; n++) {
            cube[n] = n * n * n;
        }
        // Growth rate 1 picks the second curve; the empty one holds place 0. With cubes,
        // experience 343 is level 7 and 1728 is level 12.
        test::WriteGameArchive(3, { test::GrowthCurve({}), test::GrowthCurve(cube) });
    }

    test::WatchField field_;
};

// Creature log -------------------------------------------------------------

class CreatureLogTest : public CreatureAppletTest {
protected:
    bool OpenWithHistory(const std::vector<u32> &species)
    {
        // The species list is copied into the function, which is stored in the field and outlives
        // this call. The log is filled through the call that records obtained creatures, so it is
        // built by the game's own rules and not by the test.
        return OpenOn(kCreatureLog, [species](SaveData *save) {
            for (u32 s : species) {
                const CreatureRecord c = Creature(s);
                SaveData_RecordObtainedCreature(save, &c);
            }
        });
    }
    u32 Entry(u32 e)
    {
        // Starts at 0, so an entry the call leaves unwritten reads as species 0.
        u32 species = 0;
        u32 form = 0;
        WatchSaveData_GetCreatureLogEntry(field_.Watch(), e, &species, &form);
        return species;
    }
};

TEST_F(CreatureLogTest, AnEmptyLogShowsNoIconsAndTapsDoNothing)
{
    ASSERT_TRUE(OpenWithHistory({}));
    EXPECT_TRUE(Sprites().empty());
    // The title's 24 x 2 tiles from tile 1 at column 2, row 2; tile 0 elsewhere.
    const auto *map = static_cast<const u16 *>(
        Bg_GetTilemapBuffer(WatchDevice_GetBgConfig(field_.Device()), WATCH_APPLET_LAYER));
    ASSERT_NE(map, nullptr);
    // The map has 32 cells a row and keeps the tile number in the low 10 bits. The window's first
    // cell, column 2 of row 2, holds tile 1. Its last, column 25 of row 3, holds 1 + 24 + 23 = 48.
    // The row below is already background.
    EXPECT_EQ(map[2 * 32 + 2] & 0x3FF, 1);
    EXPECT_EQ(map[3 * 32 + 25] & 0x3FF, 48);
    EXPECT_EQ(map[4 * 32 + 2] & 0x3FF, 0);
    const u32 cries = Sound_CountCryRequests();
    // The first and the last place of the grid: columns stand 40 apart from x 48, rows 48 apart
    // from y 48.
    Tap(48, 48);
    Tap(168, 144);
    EXPECT_EQ(Sound_CountCryRequests(), cries);
}

// Obtained creatures (a catch or a gift records them) fill the top row and
// the first place of the second; the top-left place is entry 0, the sixth
// place does nothing.
TEST_F(CreatureLogTest, FiveObtainedCreaturesFillTheTopRowAndOneMore)
{
    ASSERT_TRUE(OpenWithHistory({ 25, 133, 150, 7, 94 }));
    ASSERT_EQ(WatchSaveData_GetCreatureLogCount(field_.Watch()), 5u);
    const std::vector<Shown> icons = Sprites();
    ASSERT_EQ(icons.size(), 5u);
    for (u32 e = 0; e < 5; ++e) {
        SCOPED_TRACE("entry " + std::to_string(e));
        // Four places a row: entry 3 is at (168, 48) and entry 4 wraps to (48, 96).
        const Shown *icon = At(icons, 48 + 40 * static_cast<s32>(e % 4), 48 + 48 * static_cast<s32>(e / 4));
        ASSERT_NE(icon, nullptr);
        // An icon takes 16 tiles, so entry 4 starts at tile 64.
        EXPECT_EQ(icon->charOffset, 16 * e);
        EXPECT_EQ(icon->sequence, 4u);
        // Asks the log for the species of the entry, so the test does not depend on the order in
        // which the log lists what was obtained.
        EXPECT_TRUE(IconShowsMember(icon->charOffset, 7 + Entry(e)));
    }
    u32 cries = Sound_CountCryRequests();
    Tap(30, 40); // button 11, the top-left place
    EXPECT_EQ(Sound_CountCryRequests(), cries + 1);
    EXPECT_EQ(Sound_GetLastCrySpecies(), Entry(0));
    Tap(50, 100); // entry 4
    EXPECT_EQ(Sound_GetLastCrySpecies(), Entry(4));
    cries = Sound_CountCryRequests();
    Tap(90, 100); // the sixth place
    // A longer press at the empty place, in case it answers to holding where it ignores a tap.
    field_.Touch(90, 100, 10);
    field_.Lift();
    EXPECT_EQ(Sound_CountCryRequests(), cries);
}

// The title is bank 458's entry 0, centred in its 24 x 2 window from tile
// 1; without the bank the window stays plain.
TEST_F(CreatureLogTest, TheTitleIsTheBanksFirstEntryCentred)
{
    for (const bool withBank : { true, false }) {
        SCOPED_TRACE(withBank ? "bank 458" : "no entry");
        // The archives have to be in place before the field opens, and the second pass must not
        // run on the first one's field.
        field_.walk.Close();
        test::WriteLetterFontArchive();
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { 458, test::BuildMessageBank(withBank ? std::vector<test::Codes> { test::GameText("History") }
                                                     : std::vector<test::Codes> {},
                         0x4580) } });
        // The fonts as the game's start loads them, once the save's heaps stand.
        std::optional<test::LoadedFonts> fonts;
        ASSERT_TRUE(OpenOn(kCreatureLog, [&fonts](SaveData *) { fonts.emplace(); }));
        // Columns of the window's top tile row holding the letter colour.
        std::vector<u32> inked;
        // Reads the window's pixels back from tile memory: 32 bytes a tile, 4 bytes a row, the
        // left pixel of a pair in the low half. Column 9 of row 2 is in tile 2, byte 64 + 8 + 0 =
        // 72, high half. A column counts once if one of its 8 pixels has colour 1.
        for (u32 x = 0; x < 192; ++x) {
            bool ink = false;
            for (u32 y = 0; y < 8; ++y) {
                const u8 pair = SubBgImage[(1 + x / 8) * 32 + y * 4 + (x % 8) / 2];
                ink = ink || ((x % 2 == 0 ? pair & 0xF : pair >> 4) == 1);
            }
            if (ink) {
                inked.push_back(x);
            }
        }
        if (!withBank) {
            EXPECT_TRUE(inked.empty());
            continue;
        }
        // Built only to measure the text with the same font; the width is taken before the string
        // is freed.
        String *title = String_New(32, HEAP_ID_APPLICATION);
        const test::Codes codes = test::GameText("History");
        String_CopyChars(title, codes.data());
        const s32 width = Font_GetStringWidth(0, title, 0);
        String_Free(title);
        ASSERT_FALSE(inked.empty());
        // The letters start at the pen (their first column may be blank)
        // and end inside the measured width.
        const u32 pen = static_cast<u32>(192 - width) / 2;
        // For a width of 42 the pen would be at (192 - 42) / 2 = 75: the first ink at 75 or 76,
        // the last before 117.
        EXPECT_GE(inked.front(), pen);
        EXPECT_LE(inked.front(), pen + 1);
        EXPECT_LT(inked.back(), pen + static_cast<u32>(width));
        // More than 36 columns between first and last ink, so a title cut to a letter or two fails
        // although it starts at the right place.
        EXPECT_GT(inked.back() - inked.front(), 6u * 6) << "seven letters";
    }
}

TEST_F(CreatureLogTest, HoldingAnIconCriesOnceAtThePress)
{
    ASSERT_TRUE(OpenWithHistory({ 25 }));
    const u32 cries = Sound_CountCryRequests();
    // One touch lasting 30 frames, in contrast to two taps: the cry belongs to the press and does
    // not repeat while the stylus stays down.
    field_.Touch(48, 48, 30);
    field_.Lift();
    EXPECT_EQ(Sound_CountCryRequests(), cries + 1);
}

// Species the save should never hold stay hidden and silent; the rest of
// the log shows.
TEST_F(CreatureLogTest, HostileSpeciesInTheHistoryStayHiddenAndSilent)
{
    ASSERT_TRUE(OpenOn(kCreatureLog, [](SaveData *save) {
        WatchSaveData *watch = SaveData_GetWatchSaveData(save);
        // Written straight into the history, since these values are meant to get past the rules
        // for recording a creature: two species beyond the icon tables, and 0.
        watch->history[0] = { 600, 0, 0 };
        watch->history[1] = { 25, 0, 0 };
        watch->history[2] = { 0xFFFF, 40, 7 };
        watch->history[3] = { 0, 0, 0 };
    }));
    const std::vector<Shown> icons = Sprites();
    ASSERT_EQ(icons.size(), 1u);
    // Species 25 keeps the place of entry 1. Hidden entries leave a gap; the log does not close
    // up.
    EXPECT_NE(At(icons, 88, 48), nullptr);
    const u32 cries = Sound_CountCryRequests();
    // Entries 0 and 2, the hidden ones on either side of the one that shows.
    Tap(48, 48);
    Tap(128, 48);
    EXPECT_EQ(Sound_CountCryRequests(), cries);
    Tap(88, 48);
    EXPECT_EQ(Sound_CountCryRequests(), cries + 1);
}

// Icon members cut short or left empty (and no palettes): the applet opens
// with its sprites and answers taps, with nothing read or written out of
// bounds.
TEST_F(CreatureLogTest, ShortOrMissingIconMembersLoadNothing)
{
    for (const u32 shortBy : { 0u, 700u }) {
        SCOPED_TRACE(shortBy);
        // Turned off so that the cut archive written on the next line is the one the applet loads.
        field_.writeIcons = false;
        test::WriteWatchIconArchive({ 7 + 25, 0 }, shortBy);
        ASSERT_TRUE(OpenWithHistory({ 25, 133 }));
        const std::vector<Shown> icons = Sprites();
        // Both sprites stand even though an icon's image could not be loaded; the cry below shows
        // that the button works without the picture.
        ASSERT_EQ(icons.size(), 2u);
        const u32 cries = Sound_CountCryRequests();
        Tap(40, 40);
        EXPECT_EQ(Sound_CountCryRequests(), cries + 1);
        field_.walk.Close();
    }
}

// Chain counter ------------------------------------------------------------

class ChainCounterTest : public CreatureAppletTest {
protected:
    bool OpenWithRecords(std::vector<GrassRadarRecord> records)
    {
        return OpenOn(kChainCounter, [records](SaveData *save) {
            SpecialEncounters *block = SaveData_GetSpecialEncounters(save);
            // Fills every record: those not given become 0, 0, an empty place, and given ones
            // beyond the count are left out.
            for (u32 i = 0; i < GRASS_RADAR_RECORD_COUNT; ++i) {
                block->radarRecords[i] = i < records.size() ? records[i] : GrassRadarRecord { 0, 0 };
            }
        });
    }
    GrassRadar *Radar() { return FieldSystem_GetGrassRadar(field_.walk.field); }
    // Changes the live radar, not the save, and then runs three frames, because the applet learns
    // of the chain by polling it.
    void SetChain(u32 species, u32 count)
    {
        GrassRadar *radar = Radar();
        // A failed assertion leaves this helper only; the test that called it goes on.
        ASSERT_NE(radar, nullptr);
        radar->chainSpecies = species;
        radar->chainCount = count;
        field_.Lift(3);
    }
    // The shown digits on a row from x, as a number (-1 when none).
    s32 Number(s32 x, s32 y)
    {
        // A digit's sequence number is the digit itself, and places without a sprite are skipped.
        // For 40, sprites 4 and 0 give 4, then 4 * 10 + 0 = 40. Starting at -1 keeps "no digits"
        // apart from a shown 0.
        s32 value = -1;
        const std::vector<Shown> sprites = Sprites();
        for (s32 i = 0; i < 3; ++i) {
            if (const Shown *d = At(sprites, x + 8 * i, y)) {
                value = (value < 0 ? 0 : value) * 10 + static_cast<s32>(d->sequence);
            }
        }
        return value;
    }
};

TEST_F(ChainCounterTest, NoChainAndNoRecordsShowNothing)
{
    ASSERT_TRUE(OpenWithRecords({}));
    EXPECT_TRUE(Sprites().empty());
    const u32 cries = Sound_CountCryRequests();
    Tap(112, 80);
    EXPECT_EQ(Sound_CountCryRequests(), cries);
}

TEST_F(ChainCounterTest, ChainLengthsShowOneTwoOrThreeDigits)
{
    ASSERT_TRUE(OpenWithRecords({}));
    struct Case {
        u32 length;
        s32 shown;
        u32 digits;
    };
    for (const Case c : { Case { 7, 7, 1 }, Case { 40, 40, 2 }, Case { 999, 999, 3 }, Case { 5000, 999, 3 } }) {
        SCOPED_TRACE(c.length);
        // The case of 40 uses another species, so the chain's species changes along with its
        // length on the way through the cases.
        SetChain(c.length == 40 ? 133 : 25, c.length);
        EXPECT_EQ(Number(144, 40), c.shown);
        u32 digits = 0;
        // Number would read 007 as 7, so the digits are counted as well. With no records on the
        // podium, what stands on row 40 are the chain's digits.
        for (const Shown &s : Sprites()) {
            digits += s.y == 40 ? 1 : 0;
        }
        EXPECT_EQ(digits, c.digits);
        EXPECT_NE(At(Sprites(), 96, 32), nullptr) << "the chain's icon";
    }
}

TEST_F(ChainCounterTest, RecordsStandLongestFirstWithTiesInStoredOrder)
{
    ASSERT_TRUE(OpenWithRecords({ { 25, 12 }, { 133, 30 }, { 150, 30 } }));
    // The three number rows of the podium: top, right and left, for first, second and third place.
    EXPECT_EQ(Number(100, 144), 30);
    EXPECT_EQ(Number(164, 160), 30);
    EXPECT_EQ(Number(36, 168), 12);
    const std::vector<Shown> sprites = Sprites();
    const Shown *top = At(sprites, 112, 80);
    const Shown *third = At(sprites, 48, 104);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(third, nullptr);
    // Both leaders show 30, so the numbers cannot tell them apart; the icon does. Species 133 is
    // stored before 150 and takes the top.
    EXPECT_TRUE(IconShowsMember(top->charOffset, 7 + 133)) << "the first stored 30 on top";
    EXPECT_TRUE(IconShowsMember(third->charOffset, 7 + 25));
    EXPECT_EQ(At(sprites, 96, 32), nullptr) << "no chain now";
}

// The top icon jumps 24 pixels over 16 frames with its cry; a tap during
// the jump is ignored.
TEST_F(ChainCounterTest, ATapMakesThePodiumIconJumpAndATapDuringTheJumpIsIgnored)
{
    ASSERT_TRUE(OpenWithRecords({ { 133, 30 } }));
    const u32 cries = Sound_CountCryRequests();
    field_.Touch(112, 80, 1);
    // The cry comes on the very frame of the touch, before the lift.
    EXPECT_EQ(Sound_CountCryRequests(), cries + 1);
    EXPECT_EQ(Sound_GetLastCrySpecies(), 133u);
    s32 highest = 80;
    std::vector<s32> ys;
    field_.Lift();
    for (int i = 0; i < 20; ++i) {
        if (i == 4) {
            // The second touch falls in the middle of the jump, aimed at the raised icon.
            field_.Touch(112, 70, 1);
        }
        for (const Shown &s : Sprites()) {
            // Picks out the jumping icon: the record's digits stand in the same part of the podium
            // but lower, at y 144.
            if (s.x == 112 && s.charOffset != 0 && s.y < 100) {
                ys.push_back(s.y);
                highest = std::min(highest, s.y);
            }
        }
        field_.Lift();
    }
    EXPECT_EQ(Sound_CountCryRequests(), cries + 1) << "the tap during the jump";
    // 80 - 24 = 56 at the top of the jump. The last height must be 80 again, within the 20 frames
    // followed.
    EXPECT_EQ(highest, 56);
    ASSERT_FALSE(ys.empty());
    EXPECT_EQ(ys.back(), 80) << "landed";
    // A place without a record does nothing.
    Tap(176, 96);
    EXPECT_EQ(Sound_CountCryRequests(), cries + 1);
}

TEST_F(ChainCounterTest, ABrokenChainHidesTheChainIconAndItsNumber)
{
    ASSERT_TRUE(OpenWithRecords({}));
    SetChain(25, 12);
    ASSERT_NE(At(Sprites(), 96, 32), nullptr);
    // Species and count both go to 0, as in a chain that ended; the icon and its digits have to
    // leave the face without a restart.
    SetChain(0, 0);
    EXPECT_EQ(At(Sprites(), 96, 32), nullptr);
    EXPECT_EQ(Number(144, 40), -1);
}

// The radar's chain as its encounters raise it, polled live; the record it
// leaves stands on the podium when the applet starts again.
TEST_F(ChainCounterTest, GrassRadarChainsShowLiveAndTheirRecordOnTheNextStart)
{
    ASSERT_TRUE(OpenWithRecords({}));
    GrassRadar *radar = Radar();
    ASSERT_NE(radar, nullptr);
    GrassRadar_SetChainSpecies(radar, 133, 0);
    // Five raises through the radar's own call, so the count of 5 read from the sprites follows
    // the path an encounter takes and not a value the test wrote.
    for (int i = 0; i < 5; ++i) {
        GrassRadar_AddChain(field_.walk.field);
    }
    field_.Lift(3);
    const std::vector<Shown> now = Sprites();
    ASSERT_NE(At(now, 96, 32), nullptr);
    EXPECT_TRUE(IconShowsMember(At(now, 96, 32)->charOffset, 7 + 133));
    EXPECT_EQ(Number(144, 40), 5);
    EXPECT_EQ(At(now, 112, 80), nullptr) << "records are read at the start only";
    // The applet starts again on the same save. Now it reads the record that the chain of 5 left,
    // which did not appear while the chain was growing.
    ASSERT_TRUE(field_.Reopen());
    ASSERT_EQ(WatchDevice_GetRunningApplet(field_.Device()), static_cast<s32>(kChainCounter));
    EXPECT_EQ(Number(100, 144), 5);
    const std::vector<Shown> after = Sprites();
    ASSERT_NE(At(after, 112, 80), nullptr);
    EXPECT_TRUE(IconShowsMember(At(after, 112, 80)->charOffset, 7 + 133));
}

TEST_F(ChainCounterTest, ChainSpeciesOutsideTheIconTablesStayHidden)
{
    // The hidden species still take the first two places by their lengths: 25 with 10 stands third
    // and does not move up.
    ASSERT_TRUE(OpenWithRecords({ { 600, 30 }, { 0xFFFF, 20 }, { 25, 10 } }));
    const std::vector<Shown> sprites = Sprites();
    EXPECT_EQ(At(sprites, 112, 80), nullptr);
    EXPECT_EQ(At(sprites, 176, 96), nullptr);
    EXPECT_NE(At(sprites, 48, 104), nullptr);
    const u32 cries = Sound_CountCryRequests();
    Tap(112, 80);
    EXPECT_EQ(Sound_CountCryRequests(), cries);
    // The same limit holds for the live chain, which is polled and does not come from the records.
    SetChain(700, 5);
    EXPECT_EQ(At(Sprites(), 96, 32), nullptr);
}

// Party status -------------------------------------------------------------

TEST(PartyStatusBar, WidthFollowsTheShareOfHealthWithinTheWindow)
{
    struct Case {
        u32 hp;
        u32 maxHp;
        u32 width;
    };
    // The full width is 64, and the ends are kept apart from empty and full. 1 of 200 is 0.32 of a
    // pixel but shows 2; 199 of 200 is 63.7 but shows 62, so a full bar means full health. A
    // maximum of 0 gives 0, and HP above the maximum stops at 64.
    for (const Case c : { Case { 1, 200, 2 }, Case { 199, 200, 62 }, Case { 200, 200, 64 }, Case { 0, 200, 0 },
             Case { 100, 200, 32 }, Case { 5, 0, 0 }, Case { 0, 0, 0 }, Case { 300, 200, 64 },
             Case { 65535, 1, 64 } }) {
        EXPECT_EQ(PartyStatusApplet_GetBarWidth(c.hp, c.maxHp), c.width) << c.hp << "/" << c.maxHp;
    }
}

// Tests fill this by position, so the order of the fields matters. The defaults make a healthy
// creature with 100 of 100 HP and no item, and a test names only what differs.
struct Member {
    u32 species;
    u32 hp = 100;
    u32 maxHp = 100;
    u32 item = 0;
    u32 status = 0;
    bool egg = false;
    bool badSum = false;
};

class PartyStatusTest : public CreatureAppletTest {
protected:
    bool OpenWithParty(const std::vector<Member> &members)
    {
        return OpenOn(kPartyStatus, [members](SaveData *save) {
            Party *party = SaveData_GetParty(save);
            Party_InitWithCapacity(party, 6);
            for (const Member &m : members) {
                // The builder is given listed species only. For others a 25 is built first and its
                // species overwritten afterwards.
                const bool listed = m.species >= 1 && m.species <= 493;
                CreatureRecord c = Creature(listed ? m.species : 25);
                if (!listed) {
                    Set(c, CREATURE_VALUE_SPECIES, m.species);
                }
                Set(c, CREATURE_VALUE_MAX_HP, m.maxHp);
                Set(c, CREATURE_VALUE_HP, m.hp);
                Set(c, CREATURE_VALUE_HELD_ITEM, m.item);
                Set(c, CREATURE_VALUE_STATUS, m.status);
                Set(c, CREATURE_VALUE_EGG_FLAG, m.egg ? 1 : 0);
                // One bit is flipped after the last value has been set, so the stored sum differs
                // from the one the finished record came with.
                if (m.badSum) {
                    c.box.checksum ^= 1;
                }
                Party_AddCreature(party, &c);
            }
        });
    }
    // The bar's filled width in slot i's window, read from the layer's tiles.
    u32 BarPixels(u32 slot)
    {
        const auto *map = static_cast<const u16 *>(
            Bg_GetTilemapBuffer(WatchDevice_GetBgConfig(field_.Device()), WATCH_APPLET_LAYER));
        // Top-left cell of the window of each slot, as column and row. The result is the tile
        // number found there: slot 3 reads cell 14 * 32 + 16 = 464. The caller compares it with 5,
        // the tile that boxes without a creature show.
        constexpr u8 kTiles[6][2] = { { 4, 8 }, { 16, 8 }, { 4, 14 }, { 16, 14 }, { 4, 20 }, { 16, 20 } };
        if (map == nullptr) {
            return 999;
        }
        return map[kTiles[slot][1] * 32 + kTiles[slot][0]] & 0x3FF;
    }
    // The icon's y each frame for frames.
    std::vector<s32> IconYs(s32 x, s32 baseY, int frames, bool hold)
    {
        // Runs one frame for each entry and reads the icon after it, so the first value is the
        // frame following the tap. Looking only within 2 pixels of the place keeps other icons
        // out. With no such sprite the value is -1.
        std::vector<s32> ys;
        for (int i = 0; i < frames; ++i) {
            if (hold) {
                field_.Touch(static_cast<u16>(x), static_cast<u16>(baseY), 1);
            } else {
                field_.Lift();
            }
            s32 y = -1;
            for (const Shown &s : Sprites()) {
                if (s.x == x && s.y >= baseY - 2 && s.y <= baseY + 2 && s.sequence == 4) {
                    y = s.y;
                }
            }
            ys.push_back(y);
        }
        return ys;
    }
    // The frames (from the tap, frame 0 at the place) on which the icon moved.
    static std::vector<size_t> Moves(std::vector<s32> ys, s32 baseY)
    {
        // The resting place goes in front because the list starts after the tap. Steps back to the
        // place are not counted: from 36, the heights 34, 36, 38 give moves on frames 1 and 3. The
        // list is a copy, so the caller's stays as it was.
        ys.insert(ys.begin(), baseY);
        std::vector<size_t> frames;
        for (size_t i = 1; i < ys.size(); ++i) {
            if (ys[i] != ys[i - 1] && ys[i] != baseY) {
                frames.push_back(i);
            }
        }
        return frames;
    }
    static std::vector<size_t> Gaps(const std::vector<size_t> &frames)
    {
        // One gap fewer than there are moves: frames 1, 3 and 5 give 2 and 2.
        std::vector<size_t> gaps;
        for (size_t i = 1; i < frames.size(); ++i) {
            gaps.push_back(frames[i] - frames[i - 1]);
        }
        return gaps;
    }
};

TEST_F(PartyStatusTest, ShowsIconsBarsAndItemMarksAndLeavesTheOtherBoxesEmpty)
{
    ASSERT_TRUE(OpenWithParty({ { 25, 1, 200, kItemMail }, { 133, 199, 200, kItemPlain }, { 150, 200, 200 } }));
    const std::vector<Shown> sprites = Sprites();
    ASSERT_NE(At(sprites, 64, 36), nullptr);
    ASSERT_NE(At(sprites, 160, 36), nullptr);
    ASSERT_NE(At(sprites, 64, 84), nullptr);
    EXPECT_EQ(At(sprites, 160, 84), nullptr);
    EXPECT_EQ(At(sprites, 64, 132), nullptr);
    ASSERT_NE(At(sprites, 92, 57), nullptr);
    EXPECT_EQ(At(sprites, 92, 57)->sequence, 1u) << "mail";
    ASSERT_NE(At(sprites, 188, 57), nullptr);
    EXPECT_EQ(At(sprites, 188, 57)->sequence, 0u) << "another item";
    EXPECT_EQ(At(sprites, 92, 105), nullptr) << "no item, no mark";
    // Three icons and two marks, so nothing else is drawn for the boxes left over.
    EXPECT_EQ(sprites.size(), 5u);
    EXPECT_TRUE(IconShowsMember(At(sprites, 160, 36)->charOffset, 7 + 133));
    // Icons start at tile 8 and take 16 tiles each; slot 1 therefore starts at 24.
    EXPECT_EQ(At(sprites, 160, 36)->charOffset, 8u + 16);
    // Windows stand at their boxes for the three, none beyond.
    EXPECT_NE(BarPixels(0), 5u);
    EXPECT_NE(BarPixels(2), 5u);
    EXPECT_EQ(BarPixels(3), 5u);
    EXPECT_EQ(BarPixels(5), 5u);
}

TEST_F(PartyStatusTest, HealthyIconsBounceEightTimesAndPoisonedOnesFourAtHalfTheRate)
{
    // The second creature has status 8, the poisoned one, with health left so that it still
    // answers a tap.
    ASSERT_TRUE(OpenWithParty({ { 25 }, { 133, 50, 100, 0, 8 } }));
    struct Case {
        s32 x;
        size_t moves;
        size_t gap;
    };
    for (const Case c : { Case { 64, 8, 2 }, Case { 160, 4, 3 } }) {
        SCOPED_TRACE(c.x);
        const u32 cries = Sound_CountCryRequests();
        field_.Touch(static_cast<u16>(c.x), 36, 1);
        EXPECT_EQ(Sound_CountCryRequests(), cries + 1);
        const std::vector<s32> ys = IconYs(c.x, 36, 40, false);
        const std::vector<size_t> moves = Moves(ys, 36);
        EXPECT_EQ(moves.size(), c.moves);
        // Compares the whole rhythm: 8 moves must leave seven gaps of 2, and 4 moves three gaps of
        // 3. A single late or skipped step fails.
        EXPECT_EQ(Gaps(moves), std::vector<size_t>(c.moves - 1, c.gap));
        EXPECT_EQ(ys.back(), 36) << "back at its place";
    }
}

TEST_F(PartyStatusTest, AnIconHeldUnderTheStylusKeepsBouncing)
{
    ASSERT_TRUE(OpenWithParty({ { 25 } }));
    // A single bounce has 8 moves and is over well within 40 frames. More than 8, with the last
    // one after frame 36, means that the bounce begins anew for as long as the stylus stays.
    const std::vector<size_t> moves = Moves(IconYs(64, 36, 40, true), 36);
    EXPECT_GT(moves.size(), 8u);
    EXPECT_EQ(moves.back() > 36, true);
    field_.Lift(5);
}

TEST_F(PartyStatusTest, FaintedCreaturesAndEggsIgnoreTaps)
{
    ASSERT_TRUE(OpenWithParty({ { 25, 0, 100 }, { 133, 50, 100, 0, 0, true } }));
    const u32 cries = Sound_CountCryRequests();
    Sound_ResetEffectLog();
    for (const s32 x : { 64, 160 }) {
        // One frame of touch serves as the tap, and its reading is dropped; the ten frames after
        // it must show no move.
        IconYs(x, 36, 1, true);
        EXPECT_TRUE(Moves(IconYs(x, 36, 10, false), 36).empty());
    }
    EXPECT_EQ(Sound_CountCryRequests(), cries);
    EXPECT_EQ(Sound_CountLoggedEffect(1641), 0u) << "a tap on an icon is no refresh";
    const std::vector<Shown> sprites = Sprites();
    const Shown *fainted = At(sprites, 64, 36);
    ASSERT_NE(fainted, nullptr);
    EXPECT_EQ(fainted->palette, 1u) << "the silhouette";
}

TEST_F(PartyStatusTest, ATapBetweenTheIconsReadsThePartyAgain)
{
    ASSERT_TRUE(OpenWithParty({ { 25 } }));
    ASSERT_EQ(Sprites().size(), 1u);
    Party *party = SaveData_GetParty(field_.walk.save);
    const CreatureRecord extra = Creature(133);
    // The creature joins the live party behind the applet's back. The tap at (112, 150), between
    // the two columns of icons, makes the applet look again.
    Party_AddCreature(party, &extra);
    Sound_ResetEffectLog();
    Tap(112, 150);
    field_.Lift(2);
    EXPECT_EQ(Sound_CountLoggedEffect(1641), 1u);
    EXPECT_NE(At(Sprites(), 160, 36), nullptr) << "the new member";
    Tap(112, 150);
    field_.Lift(2);
    // The log has not been cleared since the first refresh, so the count is of both.
    EXPECT_EQ(Sound_CountLoggedEffect(1641), 2u) << "even when nothing changed";
}

// Failed sums, species out of range, HP above max and max HP 0: defined
// pictures and no crash.
TEST_F(PartyStatusTest, HostilePartyRecordsDrawSafely)
{
    // In slot order: a broken sum, species 0, species 600, HP 300 of 100, and HP 5 of 0. The
    // places checked below are slots 1 to 3.
    ASSERT_TRUE(OpenWithParty({ { 25, 50, 100, 0, 0, false, true }, { 0, 10, 10 }, { 600, 10, 10 },
        { 133, 300, 100 }, { 150, 5, 0 } }));
    const std::vector<Shown> sprites = Sprites();
    EXPECT_EQ(At(sprites, 160, 36), nullptr) << "species 0";
    EXPECT_EQ(At(sprites, 64, 84), nullptr) << "species 600";
    const u32 cries = Sound_CountCryRequests();
    Tap(160, 36);
    Tap(64, 84);
    EXPECT_EQ(Sound_CountCryRequests(), cries);
    Tap(160, 84);
    EXPECT_EQ(Sound_CountCryRequests(), cries + 1) << "HP above max still bounces";
    // Lets the last bounce and its drawing run on for 30 frames; the point is that they complete.
    field_.Lift(30);
}

// Day-care view -------------------------------------------------------------

constexpr u32 kDayCareView = 8;

class DayCareViewTest : public CreatureAppletTest {
protected:
    bool OpenWithDayCare(std::optional<test::DayCareParent> first, std::optional<test::DayCareParent> second,
        u32 egg = 0)
    {
        return OpenOn(kDayCareView, [first, second, egg](SaveData *save) {
            // An absent parent leaves its slot empty, and a nonzero last value means that an egg
            // is waiting.
            const test::DayCareImage image = test::BuildDayCareBlock({ first }, { second }, egg);
            std::memcpy(SaveData_GetDayCare(save), image.data(), image.size());
        });
    }
    static test::DayCareParent Parent(u32 species, u32 level, u32 personality = 0)
    {
        test::DayCareParent p;
        p.species = species;
        // The inverse of the growth curve that WriteSpecies writes: level 100 needs 1000000.
        p.experience = level * level * level;
        p.personality = personality;
        return p;
    }
    // The shown digits on the row from x (three places 16 apart), as a number.
    s32 Level(s32 x)
    {
        // Digits stand 16 pixels apart on row 40: 48, 64 and 80 for the left creature, 152, 168
        // and 184 for the right one. The left gender mark at 96 lies just outside, so it is not
        // read as a digit.
        s32 value = -1;
        const std::vector<Shown> sprites = Sprites();
        for (s32 i = 0; i < 3; ++i) {
            if (const Shown *d = At(sprites, x + 16 * i, 40)) {
                value = (value < 0 ? 0 : value) * 10 + static_cast<s32>(d->sequence);
            }
        }
        return value;
    }
    // The low 4 bits hold the horizontal size for backgrounds, which is enough to follow the
    // steps; the other sizes share the register.
    u32 Mosaic() { return DisplayRegisters.sub.mosaic & 0xF; }
};

TEST_F(DayCareViewTest, ShowsWhatTheDayCareHolds)
{
    struct Case {
        const char *name;
        std::optional<test::DayCareParent> first;
        std::optional<test::DayCareParent> second;
        u32 egg;
        size_t sprites;
        bool left;
        bool right;
        bool eggShown;
    };
    // The sprite counts add up icons, gender marks and digits. One creature of level 7 has 1 + 1 +
    // 1 = 3. Levels 42 and 100 with an egg have 3 icons, 2 marks and 2 + 3 digits, 10 together.
    const Case cases[] = {
        { "empty", {}, {}, 0, 0, false, false, false },
        { "an egg alone", {}, {}, 0x1234, 1, false, false, true },
        { "one creature", Parent(25, 7), {}, 0, 3, true, false, false },
        { "two and an egg", Parent(25, 42), Parent(150, 100), 77, 3 + 2 + 3 + 2, true, true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenWithDayCare(c.first, c.second, c.egg));
        const std::vector<Shown> sprites = Sprites();
        EXPECT_EQ(sprites.size(), c.sprites);
        EXPECT_EQ(At(sprites, 56, 128) != nullptr, c.left);
        EXPECT_EQ(At(sprites, 168, 128) != nullptr, c.right);
        EXPECT_EQ(At(sprites, 112, 136) != nullptr, c.eggShown);
        EXPECT_EQ(At(sprites, 96, 40) != nullptr, c.left) << "gender";
        if (c.left) {
            EXPECT_TRUE(IconShowsMember(At(sprites, 56, 128)->charOffset, 7 + c.first->species));
            // The cases use two left parents, so experience 343 stands for level 7 and the other
            // for level 42.
            EXPECT_EQ(Level(48), static_cast<s32>(c.first->experience == 343 ? 7 : 42));
        }
        if (c.right) {
            EXPECT_EQ(Level(152), 100);
        }
        if (c.eggShown) {
            EXPECT_TRUE(IconShowsMember(At(sprites, 112, 136)->charOffset, 501));
        }
        field_.walk.Close();
    }
}

// The level the day-care computes, 101 included, shows at most 100.
TEST_F(DayCareViewTest, ALevelAboveOneHundredShowsOneHundred)
{
    ASSERT_TRUE(OpenWithDayCare(Parent(25, 7), {}));
    // Static because the watch is handed its address. It starts as a copy of the real access, so
    // only the level is replaced.
    static WatchFieldAccess access = FieldWatch_Access;
    access.dayCareLevel = [](const DayCareSlot *) -> u32 { return 101; };
    WatchDevice_RegisterFieldAccess(&access);
    // The applet has read the real level at its start; the tap makes it ask again, now through the
    // replaced call.
    field_.Touch(112, 100, 1);
    field_.Lift(3);
    // Put back before the expectation, so that later tests get the real access whatever the
    // outcome.
    WatchDevice_RegisterFieldAccess(&FieldWatch_Access);
    EXPECT_EQ(Level(48), 100);
}

TEST_F(DayCareViewTest, TheLeftCreatureFacesRightUnlessItsSpeciesIsNeverMirrored)
{
    ASSERT_TRUE(OpenWithDayCare(Parent(25, 7), Parent(150, 9)));
    // Sequence 7 is the mirrored picture and 6 the plain one. Species 133 carries the flag against
    // mirroring in the test's records, so on the left it keeps 6.
    EXPECT_EQ(At(Sprites(), 56, 128)->sequence, 7u);
    EXPECT_EQ(At(Sprites(), 168, 128)->sequence, 6u);
    field_.walk.Close();
    ASSERT_TRUE(OpenWithDayCare(Parent(133, 7), {}));
    EXPECT_EQ(At(Sprites(), 56, 128)->sequence, 6u);
}

// A deposit through the day-care's own rules shows at the next opening.
TEST_F(DayCareViewTest, ACreatureDepositedAtTheDayCareShows)
{
    ASSERT_TRUE(OpenOn(kDayCareView, [](SaveData *save) {
        Party *party = SaveData_GetParty(save);
        CreatureRecord c = Creature(150);
        Set(c, CREATURE_VALUE_EXPERIENCE, 12 * 12 * 12);
        Party_AddCreature(party, &c);
        // The creature added last is the one deposited. This runs while the save is being
        // prepared, before the applet reads the day-care.
        ASSERT_EQ(DayCare_Deposit(save, Party_GetCount(party) - 1), 1u);
    }));
    const std::vector<Shown> sprites = Sprites();
    ASSERT_NE(At(sprites, 56, 128), nullptr);
    EXPECT_TRUE(IconShowsMember(At(sprites, 56, 128)->charOffset, 7 + 150));
    EXPECT_EQ(Level(48), 12);
}

// A tap reads the day-care again behind a mosaic from 10 down to 0, one
// step every 4 frames.
TEST_F(DayCareViewTest, ATapRedrawsBehindAMosaicThatClearsEveryFourFrames)
{
    ASSERT_TRUE(OpenWithDayCare({}, {}));
    EXPECT_TRUE(Sprites().empty());
    const test::DayCareImage image = test::BuildDayCareBlock({ Parent(25, 7) }, {}, 0);
    // Written after the applet has drawn an empty day-care, so the creature found at the end can
    // only come from the second reading.
    std::memcpy(SaveData_GetDayCare(field_.walk.save), image.data(), image.size());
    Sound_ResetEffectLog();
    field_.Touch(112, 100, 1);
    std::vector<u32> levels;
    for (int i = 0; i < 50; ++i) {
        // Sampled before each lift, so the first value belongs to the frame of the touch.
        levels.push_back(Mosaic());
        field_.Lift();
    }
    EXPECT_EQ(Sound_CountLoggedEffect(1656), 1u);
    std::vector<u32> runs(11, 0);
    for (u32 l : levels) {
        runs[l]++;
    }
    // Level 10 is only required to appear, since its frames include the start of the effect. The
    // levels from 9 to 1 must last exactly 4 frames, 36 in all, which leaves the 50 samples room
    // to reach 0.
    EXPECT_GE(runs[10], 1u);
    for (u32 l = 1; l < 10; ++l) {
        EXPECT_EQ(runs[l], 4u) << "level " << l;
    }
    EXPECT_EQ(levels.back(), 0u);
    EXPECT_NE(At(Sprites(), 56, 128), nullptr) << "the creature read again";
}

TEST_F(DayCareViewTest, EndingDuringTheMosaicClearsItAtOnce)
{
    ASSERT_TRUE(OpenWithDayCare(Parent(25, 7), {}));
    field_.Touch(112, 100, 1);
    field_.Lift(6);
    // Makes sure that the switch below comes while the mosaic is still on; otherwise a 0 at the
    // end would prove nothing.
    ASSERT_GT(Mosaic(), 0u);
    ASSERT_TRUE(field_.SwitchNext());
    // The whole register, not just the low 4 bits, has to be 0, as the next applet draws on the
    // same screen.
    EXPECT_EQ(DisplayRegisters.sub.mosaic, 0u);
}

// The icons follow the number images at their byte size / 20: with images
// that large the icons would pass the end of the watch's sub OBJ memory and
// none is loaded; nothing beyond it is written.
TEST_F(DayCareViewTest, IconsThatWouldPassTheSpriteMemoryAreNotLoaded)
{
    field_.editArchive = [](std::vector<std::vector<u8>> &members) {
        // 313 tiles are 10016 bytes, and 10016 / 20 gives tile 500 as the start of the icons, at
        // byte 16000 of sprite memory.
        members[84] = test::EncodeLz77(test::CharacterFile(1, 313, std::vector<u8>(313 * 32, 0x11)), false);
    };
    // Cleared beforehand, so that a byte written past the watch's share would show up as nonzero.
    std::memset(SubObjImage + WATCH_SUB_OBJ_BYTES, 0, 4096);
    ASSERT_TRUE(OpenWithDayCare(Parent(25, 7), Parent(150, 9), 5));
    EXPECT_TRUE(std::all_of(SubObjImage + WATCH_SUB_OBJ_BYTES, SubObjImage + WATCH_SUB_OBJ_BYTES + 4096,
        [](u8 b) { return b == 0; }));
    // The last byte of the large images, 10015, is in place: the limit keeps out the icons and not
    // the images before them.
    EXPECT_EQ(SubObjImage[313 * 32 - 1], 0x11) << "the images themselves loaded";
    EXPECT_NE(At(Sprites(), 56, 128), nullptr);
    // Goes through the redraw with the same images, since a tap loads the icons again.
    field_.Touch(112, 100, 1);
    field_.Lift(60);
}

TEST_F(DayCareViewTest, HostileDayCareSpeciesStayHidden)
{
    test::DayCareParent odd = Parent(25, 7);
    ASSERT_TRUE(OpenOn(kDayCareView, [odd](SaveData *save) {
        test::DayCareImage image = test::BuildDayCareBlock({ odd }, { odd }, 0);
        std::memcpy(SaveData_GetDayCare(save), image.data(), image.size());
        DayCare *dayCare = SaveData_GetDayCare(save);
        // The first slot gets a species beyond the tables, the second a sum that is off by one
        // bit. Only the first is expected to be hidden; the second just has to be drawn without
        // trouble, also when the tap reads both again.
        BoxCreatureRecord *first = DayCareSlot_GetCreature(DayCare_GetSlot(dayCare, 0));
        const u32 species = 600;
        BoxCreature_SetValue(first, CREATURE_VALUE_SPECIES, &species);
        DayCareSlot_GetCreature(DayCare_GetSlot(dayCare, 1))->checksum ^= 1;
    }));
    const std::vector<Shown> sprites = Sprites();
    EXPECT_EQ(At(sprites, 56, 128), nullptr) << "species 600";
    field_.Touch(112, 100, 1);
    field_.Lift(60);
}

// Compatibility check ------------------------------------------------------

constexpr u32 kCompatibility = 22;
// The pair's icons follow 11 images of 128 bytes: 1408 / 20 = 70, with the remainder dropped as
// the division is between whole numbers.
constexpr u32 kFirstPairIcon = 11 * 128 / 20;

// Kept outside the fixture because the replacement call captures nothing and so cannot reach a
// member.
u32 sForcedLevel = 0;

class CompatibilityTest : public CreatureAppletTest {
protected:
    bool OpenWithParty(const std::vector<u32> &species, const std::vector<bool> &eggs = {})
    {
        // Egg flags are matched to species by position; a list shorter than the party leaves the
        // remaining creatures hatched.
        return OpenOn(kCompatibility, [species, eggs](SaveData *save) {
            Party *party = SaveData_GetParty(save);
            Party_InitWithCapacity(party, 6);
            for (size_t i = 0; i < species.size(); ++i) {
                const bool listed = species[i] >= 1 && species[i] <= 493;
                CreatureRecord c = Creature(listed ? species[i] : 25);
                if (!listed) {
                    Set(c, CREATURE_VALUE_SPECIES, species[i]);
                }
                Set(c, CREATURE_VALUE_EGG_FLAG, i < eggs.size() && eggs[i] ? 1 : 0);
                Party_AddCreature(party, &c);
            }
        });
    }
    // The scene's level from here on, whatever the pair.
    void ForceLevel(u32 level)
    {
        // Static, because the watch keeps using its address after this returns. It is refilled
        // from the real access at each call, and only the level is replaced.
        static WatchFieldAccess access;
        access = FieldWatch_Access;
        sForcedLevel = level;
        access.compatibilityLevel = [](const BoxCreatureRecord *, const BoxCreatureRecord *) { return sForcedLevel; };
        WatchDevice_RegisterFieldAccess(&access);
    }
    void TearDown() override
    {
        // The registered access is shared by the whole process, so a forced level left in place
        // would carry over into the next test.
        WatchDevice_RegisterFieldAccess(&FieldWatch_Access);
        CreatureAppletTest::TearDown();
    }
    const Shown *Figure(const std::vector<Shown> &sprites, bool left)
    {
        const Shown *found = nullptr;
        for (const Shown &s : sprites) {
            // The figures stand on row 88. They start at x 48 and 176 and come no closer than 96
            // and 128, so the middle at 112 tells them apart throughout a scene.
            if (s.y == 88 && (left ? s.x <= 112 : s.x > 112)) {
                found = &s;
            }
        }
        return found;
    }
    u32 Sequence(s32 x, s32 y)
    {
        // The list has a name because the pointer found in it is used on the next line. 999 stands
        // for no sprite at the place.
        const std::vector<Shown> sprites = Sprites();
        const Shown *s = At(sprites, x, y);
        return s != nullptr ? s->sequence : 999;
    }
    u32 LeftIconEntry()
    {
        const std::vector<Shown> sprites = Sprites();
        const Shown *s = At(sprites, 48, 140);
        // Turns the image offset back into a party entry: with the first icon at tile 70 and 16
        // tiles each, an offset of 102 is entry 2.
        return s != nullptr ? (s->charOffset - kFirstPairIcon) / 16 : 999;
    }
    struct Scene {
        std::vector<s32> leftX;
        std::vector<s32> rightX;
        std::vector<u32> sounds;
    };
    Scene PlayScene(int frames = 140)
    {
        // Cleared first, so that the list starts with the press of the check button.
        Sound_ResetEffectLog();
        // Two frames of touch, then the lift in the loop. The scene follows from the release, so
        // the positions are recorded from that frame on.
        field_.Touch(112, 148, 2);
        Scene scene;
        for (int i = 0; i < frames; ++i) {
            field_.Lift();
            const std::vector<Shown> sprites = Sprites();
            const Shown *l = Figure(sprites, true);
            const Shown *r = Figure(sprites, false);
            scene.leftX.push_back(l != nullptr ? l->x : -1);
            scene.rightX.push_back(r != nullptr ? r->x : -1);
        }
        const SoundEffectLog *log = Sound_GetEffectLog();
        // Bounded by the array's size as well as by the count, which may run past what the log
        // stores.
        for (u32 i = 0; i < log->count && i < SOUND_EFFECT_LOG_SIZE; ++i) {
            scene.sounds.push_back(log->effects[i]);
        }
        return scene;
    }
    static s32 Nearest(const std::vector<s32> &xs, bool smallest)
    {
        // Gives the x closest to the middle: the largest for the left figure, the smallest for the
        // right. A figure absent on some frame counts as -1, which spoils the right side's result.
        // The list must not be empty.
        return smallest ? *std::min_element(xs.begin(), xs.end()) : *std::max_element(xs.begin(), xs.end());
    }
};

TEST_F(CompatibilityTest, WithTwoCreaturesTheSelectorsDoNothingAndTheCheckWorks)
{
    ASSERT_TRUE(OpenWithParty({ 25, 133 }));
    EXPECT_EQ(LeftIconEntry(), 0u);
    const u32 cries = Sound_CountCryRequests();
    // Both selectors have nobody to move to, as the other creature is the choice on the opposite
    // side.
    Tap(48, 147);
    Tap(176, 147);
    EXPECT_EQ(Sound_CountCryRequests(), cries);
    EXPECT_EQ(LeftIconEntry(), 0u);
    ForceLevel(2);
    const Scene scene = PlayScene();
    EXPECT_EQ(scene.sounds.front(), 1641u) << "the check pressed";
    // From 48 to 64 and from 176 to 160: at level 2 both walk one stretch of 16 pixels.
    EXPECT_EQ(Nearest(scene.leftX, false), 64);
    EXPECT_EQ(Nearest(scene.rightX, true), 160);
}

TEST_F(CompatibilityTest, TheLeftSelectorSkipsTheRightChoice)
{
    ASSERT_TRUE(OpenWithParty({ 25, 133, 150 }));
    std::vector<u32> entries { LeftIconEntry() };
    std::vector<u32> cried;
    for (int i = 0; i < 2; ++i) {
        Tap(48, 147);
        field_.Lift(2);
        // The right side holds entry 1, so the left goes from 0 to 2 and then round to 0. The
        // cries name the creature arrived at: 150, then 25.
        entries.push_back(LeftIconEntry());
        cried.push_back(Sound_GetLastCrySpecies());
    }
    EXPECT_EQ(entries, (std::vector<u32> { 0, 2, 0 }));
    EXPECT_EQ(cried, (std::vector<u32> { 150, 25 }));
}

TEST_F(CompatibilityTest, EachLevelPlaysItsScene)
{
    struct Case {
        u32 level;
        s32 leftMost;
        s32 rightMost;
        std::vector<u32> sounds;
        u32 mark;
        u32 leftFigure;
    };
    // Levels 0, 1 and 2 walk 48, 32 and 16 pixels, with sound 1643 once for each stretch of 16.
    // Level 0 adds 1645 at the end. Level 3 walks one stretch, sounds 1644 and goes back.
    const Case cases[] = {
        { 0, 96, 128, { 1641, 1643, 1643, 1643, 1645 }, 4, 7 },
        { 1, 80, 144, { 1641, 1643, 1643 }, 2, 5 },
        { 2, 64, 160, { 1641, 1643 }, 1, 5 },
        { 3, 64, 160, { 1641, 1644 }, 0, 6 },
    };
    ASSERT_TRUE(OpenWithParty({ 25, 133 }));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        ForceLevel(c.level);
        const Scene scene = PlayScene();
        // The scenes play one after another on one opening. Level 0 leaves the figures at 96 and
        // 128, so a nearest x of 80 at level 1 also shows that they were put back before the first
        // sample.
        EXPECT_EQ(Nearest(scene.leftX, false), c.leftMost);
        EXPECT_EQ(Nearest(scene.rightX, true), c.rightMost);
        EXPECT_EQ(scene.sounds, c.sounds);
        EXPECT_EQ(Sequence(112, 32), c.mark);
        const std::vector<Shown> sprites = Sprites();
        ASSERT_NE(Figure(sprites, true), nullptr);
        EXPECT_EQ(Figure(sprites, true)->sequence, c.leftFigure);
        if (c.level == 3) {
            EXPECT_EQ(scene.leftX.back(), 48) << "walked back";
            EXPECT_EQ(scene.rightX.back(), 176);
            EXPECT_EQ(Figure(sprites, false)->sequence, 5u) << "turned away";
        } else {
            EXPECT_EQ(scene.leftX.back(), c.leftMost) << "stays";
        }
        if (c.level == 0) {
            EXPECT_EQ(Figure(sprites, false)->sequence, 8u);
        }
        // One pixel a frame.
        for (size_t i = 1; i < scene.leftX.size(); ++i) {
            EXPECT_LE(std::abs(scene.leftX[i] - scene.leftX[i - 1]), 1);
        }
    }
}

TEST_F(CompatibilityTest, SlidingOffTheCheckButtonStartsNothing)
{
    ASSERT_TRUE(OpenWithParty({ 25, 133 }));
    ForceLevel(0);
    Sound_ResetEffectLog();
    field_.Touch(112, 148, 2);
    // Sequence 10 is the button held down and 9 the button at rest.
    EXPECT_EQ(Sequence(112, 148), 10u);
    // The stylus moves off without being lifted, and the lift then happens elsewhere. The 40
    // frames after it would be enough for a first stretch and its sound.
    field_.Touch(20, 60, 2);
    field_.Lift(40);
    EXPECT_EQ(Sequence(112, 148), 9u);
    EXPECT_EQ(Sound_CountLoggedEffect(1643), 0u);
    EXPECT_EQ(Sequence(48, 88), 5u) << "the figures stand";
}

// With eggs only there is nothing to compare: no icons, no figures, and
// every press refused.
TEST_F(CompatibilityTest, EggsOnlyShowNothingAndRefuseEveryPress)
{
    ASSERT_TRUE(OpenWithParty({ 25, 133 }, { true, true }));
    for (const Shown &s : Sprites()) {
        EXPECT_FALSE(s.y == 140 || s.y == 88) << s.x << "," << s.y;
    }
    // The button already looks pressed before it is touched, which is how the applet shows that no
    // check can be made.
    EXPECT_EQ(Sequence(112, 148), 10u);
    Sound_ResetEffectLog();
    Tap(112, 148);
    Tap(112, 148);
    Tap(48, 147);
    // Three taps, and sound 1646 exactly twice.
    EXPECT_EQ(Sound_CountLoggedEffect(1646), 2u);
    EXPECT_EQ(Sound_CountLoggedEffect(1641), 0u);
}

TEST_F(CompatibilityTest, OneCreatureHidesTheRightSideAndRefusesTheCheck)
{
    ASSERT_TRUE(OpenWithParty({ 25 }));
    EXPECT_NE(At(Sprites(), 48, 140), nullptr);
    // The creature takes the left side; the right has neither icon nor figure, and the check needs
    // both.
    EXPECT_EQ(At(Sprites(), 176, 140), nullptr);
    EXPECT_EQ(At(Sprites(), 176, 88), nullptr);
    Sound_ResetEffectLog();
    Tap(112, 148);
    EXPECT_EQ(Sound_CountLoggedEffect(1646), 1u);
}

// Species outside the icon tables keep their icons hidden and silent; the
// check still plays by the day-care's rules.
TEST_F(CompatibilityTest, HostileSpeciesKeepTheirIconsHiddenAndSilent)
{
    ASSERT_TRUE(OpenWithParty({ 600, 0xFFFF, 25 }));
    EXPECT_EQ(At(Sprites(), 48, 140), nullptr);
    EXPECT_EQ(At(Sprites(), 176, 140), nullptr);
    const u32 cries = Sound_CountCryRequests();
    // The sides start on entries 0 and 1. The right one skips entry 0, held by the left, and
    // reaches 25 at entry 2. The left one then skips 2 and lands on entry 1, which has no icon and
    // no cry.
    Tap(176, 147);
    field_.Lift(2);
    EXPECT_EQ(Sound_CountCryRequests(), cries + 1) << "the right side on 25";
    EXPECT_NE(At(Sprites(), 176, 140), nullptr);
    Tap(48, 147);
    field_.Lift(2);
    EXPECT_EQ(Sound_CountCryRequests(), cries + 1) << "the left side on the other hostile one";
    // No level is forced here, so the day-care's own rules judge the pair. Level 2 would also come
    // to 64, so this alone does not tell the two levels apart.
    const Scene scene = PlayScene();
    EXPECT_EQ(Nearest(scene.leftX, false), 64) << "species outside the rules: level 3";
}

TEST_F(CompatibilityTest, SwitchingAwayDuringTheSceneEndsIt)
{
    ASSERT_TRUE(OpenWithParty({ 25, 133 }));
    ForceLevel(0);
    field_.Touch(112, 148, 2);
    // At a pixel a frame, the 48 pixels of level 0 are at most partly walked, so the switch falls
    // within the scene.
    field_.Lift(20);
    ASSERT_TRUE(field_.SwitchNext());
    EXPECT_NE(WatchDevice_GetRunningApplet(field_.Device()), static_cast<s32>(kCompatibility));
}

// Friendship ---------------------------------------------------------------

constexpr u32 kFriendship = 5;

TEST(FriendshipBands, FriendshipPicksBandMoodAndLevel)
{
    struct Case {
        u32 friendship;
        u32 band;
    };
    // The limits are tested from both sides: 34 and 35, 69 and 70, 149 and 150, 199 and 200, 254
    // and 255. The two ends, 0 and 255, have bands of their own, and values above 255 stay in the
    // last.
    for (const Case c : { Case { 0, 0 }, Case { 34, 1 }, Case { 35, 2 }, Case { 69, 2 }, Case { 70, 3 },
             Case { 149, 3 }, Case { 150, 4 }, Case { 199, 4 }, Case { 200, 5 }, Case { 254, 5 }, Case { 255, 6 },
             Case { 9999, 6 } }) {
        EXPECT_EQ(FriendshipApplet_GetFriendshipBand(c.friendship), c.band) << c.friendship;
    }
}

FriendshipBody Body(s32 x, s32 y, s32 vx = 0, s32 vy = 0)
{
    FriendshipBody b {};
    // Positions are given in pixels and scaled here, while velocities go in as they are. On the
    // scale where 410 is the 1.6 pixels a frame of a push, 256 is one pixel a frame.
    b.position = { x * FX_ONE, y * FX_ONE, 0 };
    b.velocity = { vx, vy, 0 };
    return b;
}

TEST(FriendshipMotion, RestingOverlappingIconsMakeNoPairEvent)
{
    // 5 pixels apart, so well within each other, yet with no velocity they are not approaching,
    // and that is what makes an event.
    FriendshipBody bodies[2] = { Body(100, 100), Body(105, 100) };
    EXPECT_EQ(FriendshipMotion_Step(bodies, 2), 0u);
    EXPECT_EQ(bodies[0].pause, 0u);
}

// An icon running into a held liked icon bounces back; one already pushed
// (or resting) is pushed away at 1.6 pixels a frame; both pause 20 frames.
TEST(FriendshipMotion, AHeldLikedIconSendsOthersBackOrPushesThemAway)
{
    for (const bool pushed : { false, true }) {
        SCOPED_TRACE(pushed);
        // The second icon is 32 pixels to the right and moving left, straight at the held one.
        FriendshipBody bodies[2] = { Body(100, 100), Body(132, 100, -256, 0) };
        bodies[0].held = 1;
        bodies[1].pushed = pushed ? 1 : 0;
        EXPECT_EQ(FriendshipMotion_Step(bodies, 2), 1u);
        EXPECT_EQ(bodies[1].pause, 20u);
        EXPECT_EQ(bodies[0].velocity.x, 0) << "the held icon stays";
        if (pushed) {
            // A push sets the speed: 410 away from the held icon whatever it had before. A bounce
            // keeps the speed and turns its sign, from -256 to 256.
            EXPECT_EQ(bodies[1].velocity.x, 410);
            EXPECT_EQ(bodies[1].pushed, 1u);
        } else {
            EXPECT_EQ(bodies[1].velocity.x, 256);
        }
    }
}

TEST(FriendshipMotion, TwoFreeIconsExchangeTheirVelocities)
{
    FriendshipBody bodies[2] = { Body(100, 100, 256, 0), Body(133, 100, -256, 0) };
    // Both ran towards each other at the same speed, so after the exchange each runs the way the
    // other came.
    EXPECT_EQ(FriendshipMotion_Step(bodies, 2), 1u);
    EXPECT_LT(bodies[0].velocity.x, 0);
    EXPECT_GT(bodies[1].velocity.x, 0);
    EXPECT_EQ(bodies[0].pause, 20u);
    EXPECT_EQ(bodies[1].pause, 20u);
}

TEST(FriendshipMotion, AWallTurnsTheIconBack)
{
    // Beyond the left edge and still moving left, so the step has to deal with the wall at once.
    FriendshipBody bodies[1] = { Body(-9, 50, -4096, 0) };
    EXPECT_EQ(FriendshipMotion_Step(bodies, 1), 1u);
    EXPECT_GT(bodies[0].velocity.x, 0);
}

// Six icons jammed together against a wall, each pair approaching: the
// frame ends within the event limit with every icon on the face's side.
TEST(FriendshipMotion, SixIconsJammedAtAWallEndWithinTheEventLimit)
{
    FriendshipBody bodies[6];
    for (u32 i = 0; i < 6; ++i) {
        // The icons differ by one pixel in height and share one x. The speeds towards the wall
        // fall from 4096 to 596, and the vertical ones alternate in sign, so neighbours run into
        // each other as well as into the wall.
        bodies[i] = Body(-9, 80 + static_cast<s32>(i), -4096 + static_cast<s32>(i) * 700,
            (i % 2 == 0 ? 1 : -1) * 3000);
    }
    const u32 events = FriendshipMotion_Step(bodies, 6);
    EXPECT_LE(events, FRIENDSHIP_EVENT_LIMIT);
    EXPECT_GT(events, 0u);
    for (const FriendshipBody &b : bodies) {
        EXPECT_GT(b.position.x, -40 * FX_ONE);
        EXPECT_LT(b.position.y, 250 * FX_ONE);
    }
    // No bodies at all is accepted, even with a count of 6, and makes no event.
    EXPECT_EQ(FriendshipMotion_Step(nullptr, 6), 0u);
}

class FriendshipTest : public CreatureAppletTest {
protected:
    bool OpenWithFriends(const std::vector<std::pair<u32, u32>> &members, const std::vector<bool> &eggs = {})
    {
        // Seeded before the field opens, so that the icons' random start and drift repeat from run
        // to run.
        RandomMT_Init(1234);
        return OpenOn(kFriendship, [members, eggs](SaveData *save) {
            Party *party = SaveData_GetParty(save);
            Party_InitWithCapacity(party, 6);
            for (size_t i = 0; i < members.size(); ++i) {
                CreatureRecord c = Creature(members[i].first);
                Set(c, CREATURE_VALUE_FRIENDSHIP, members[i].second);
                Set(c, CREATURE_VALUE_EGG_FLAG, i < eggs.size() && eggs[i] ? 1 : 0);
                Party_AddCreature(party, &c);
            }
        });
    }
    // The icons (32 x 32 cells at a character offset 32 apart).
    std::vector<Shown> Icons()
    {
        std::vector<Shown> icons;
        for (const Shown &s : Sprites()) {
            // Six icons of 32 tiles each fill offsets 0 to 191; the marks begin at 192, which is
            // how Marks finds them.
            if (s.charOffset % 32 == 0 && s.charOffset < 192) {
                icons.push_back(s);
            }
        }
        return icons;
    }
    std::vector<Shown> Marks()
    {
        std::vector<Shown> marks;
        for (const Shown &s : Sprites()) {
            if (s.charOffset == 192) {
                marks.push_back(s);
            }
        }
        return marks;
    }
};

TEST_F(FriendshipTest, EggsOnlyShowNoIconsAndTapsChangeNothingElse)
{
    ASSERT_TRUE(OpenWithFriends({ { 25, 255 }, { 133, 0 } }, { true, true }));
    EXPECT_TRUE(Sprites().empty());
    Sound_ResetEffectLog();
    // The same double tap that scatters icons in the next test; with only eggs there is none to
    // jump.
    Tap(100, 100);
    Tap(100, 100);
    field_.Lift(10);
    EXPECT_EQ(Sound_CountLoggedEffect(1641), 0u);
}

// Two quick taps on the empty face make every icon jump with sound 1641
// each; afterwards each drifts at one pixel a frame.
TEST_F(FriendshipTest, ADoubleTapScattersEveryIcon)
{
    ASSERT_TRUE(OpenWithFriends({ { 25, 100 }, { 133, 100 }, { 150, 100 } }));
    field_.Lift(3);
    Sound_ResetEffectLog();
    Tap(112, 20);
    Tap(112, 20);
    std::vector<s32> lowest(3, 1000);
    // Lets the jumps finish before the positions are compared.
    field_.Lift(40);
    EXPECT_EQ(Sound_CountLoggedEffect(1641), 3u);
    const std::vector<Shown> before = Icons();
    field_.Lift(8);
    const std::vector<Shown> after = Icons();
    ASSERT_EQ(before.size(), 3u);
    ASSERT_EQ(after.size(), 3u);
    for (u32 i = 0; i < 3; ++i) {
        const s32 dx = std::abs(after[i].x - before[i].x);
        const s32 dy = std::abs(after[i].y - before[i].y);
        // Eight frames at one pixel a frame is a distance of 8, squared 64. The range from 5 to 10
        // pixels allows for dropped fractions.
        EXPECT_GE(dx * dx + dy * dy, 25) << "moving again";
        EXPECT_LE(dx * dx + dy * dy, 100);
    }
}

TEST_F(FriendshipTest, ALongPressIsNoFirstTap)
{
    ASSERT_TRUE(OpenWithFriends({ { 25, 100 } }));
    Sound_ResetEffectLog();
    // Eight frames of touch are too long for the first half of a double tap, so the short tap
    // after it stands alone.
    field_.Touch(112, 20, 8);
    field_.Lift();
    Tap(112, 20);
    field_.Lift(40);
    EXPECT_EQ(Sound_CountLoggedEffect(1641), 0u);
}

// A liked creature held shows the mark of its level; a neutral one comes
// along but shows none. Each touched icon cries once.
TEST_F(FriendshipTest, HeldIconsShowTheMarkOfTheirFriendship)
{
    struct Case {
        u32 friendship;
        s32 mark;
    };
    // The marks follow the bands from 4 up: 150 gives 0, 254 gives 1, 255 gives 2. Band 3, from 70
    // to 149, has none.
    for (const Case c : { Case { 255, 2 }, Case { 254, 1 }, Case { 150, 0 }, Case { 149, -1 }, Case { 70, -1 } }) {
        SCOPED_TRACE(c.friendship);
        ASSERT_TRUE(OpenWithFriends({ { 25, c.friendship } }));
        const u32 cries = Sound_CountCryRequests();
        std::vector<Shown> icons = Icons();
        ASSERT_EQ(icons.size(), 1u);
        // Keep the stylus on the icon as it drifts.
        for (int i = 0; i < 20; ++i) {
            icons = Icons();
            // Read anew on each frame, since the icon moves between touches. The stylus is set 8
            // pixels below the sprite's position.
            field_.Touch(static_cast<u16>(icons[0].x), static_cast<u16>(icons[0].y + 8), 1);
        }
        EXPECT_EQ(Sound_CountCryRequests(), cries + 1) << "one cry for the held icon";
        const std::vector<Shown> marks = Marks();
        if (c.mark < 0) {
            EXPECT_TRUE(marks.empty());
        } else {
            ASSERT_EQ(marks.size(), 1u);
            EXPECT_EQ(marks[0].sequence, static_cast<u32>(c.mark));
        }
        field_.Lift();
        field_.walk.Close();
    }
}

// A creature that dislikes the player runs from a touch near it; one that
// likes the player (or is neutral) comes to it.
TEST_F(FriendshipTest, LikedIconsComeAndDislikedOnesFlee)
{
    for (const u32 friendship : { 100u, 255u, 40u }) {
        SCOPED_TRACE(friendship);
        ASSERT_TRUE(OpenWithFriends({ { 25, friendship } }));
        const Shown start = Icons().at(0);
        // The touch is 30 pixels to the right and level with the spot 8 below the sprite, so the
        // squared distance starts at 900. Squares are enough to compare nearer with farther.
        const s32 tx = start.x + 30;
        const s32 ty = start.y + 8;
        auto distance = [&] {
            const Shown now = Icons().at(0);
            return (now.x - tx) * (now.x - tx) + (now.y + 8 - ty) * (now.y + 8 - ty);
        };
        const s32 before = distance();
        field_.Touch(static_cast<u16>(tx), static_cast<u16>(ty), 10);
        const s32 after = distance();
        field_.Lift();
        // Band 3 starts at 70: 40 lies below it and flees, while 100 and 255 come closer within
        // the ten frames of touch.
        if (friendship < 70) {
            EXPECT_GT(after, before);
        } else {
            EXPECT_LT(after, before);
        }
        field_.walk.Close();
    }
}

} // namespace
