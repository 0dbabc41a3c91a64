// The creature applets in the real program over a small world and a saved
// game whose watch has them all registered, party status current. The save
// holds a party of four (an egg, a poisoned creature, a fainted one and a
// mail holder), two creatures and an egg at the day-care, five creatures in
// the watch's history and grass radar chains of 12, 30 and 30. Continue:
// the party status, a tap on the healthy icon bounces it with its cry; the
// friendship face after 60 frames from a seeded generator; the day-care
// view once its mosaic has cleared; the compatibility scene of the two
// like creatures at its end; the creature log; the chain counter's podium.
#include "game/data/blocks/block_access.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/data/world/encounter_block.h"
#include "game/data/world/watch_save_data.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field/process/field_watch.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/frame/main_loop.h"
#include "game/system/numbers/random.h"
#include "game/system/records/day_care.h"
#include "game/system/save/save_data.h"
#include "game/title/main_menu.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_display.h"
#include "reg/reg_display.h"
#include "support/creature_builder.h"
#include "support/day_care_builder.h"
#include "support/fake_ticks.h"
#include "support/game_data_builder.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/title_run.h"
#include "support/warp_maps.h"
#include "support/watch_archive.h"
#include "support/watch_field.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using test::TitleStage;

// PrepareSave registers these numbers with the watch and Running compares them with the applet the
// device reports, so both uses have to agree with the device's own numbering or a stage waits in
// vain.
constexpr s32 kPartyStatus = 4;
constexpr s32 kFriendship = 5;
constexpr s32 kDayCareView = 8;
constexpr s32 kCreatureLog = 9;
constexpr s32 kChainCounter = 19;
constexpr s32 kCompatibility = 22;
constexpr s32 kHome = 415;
constexpr u32 kItemMail = 137;

FieldSystem *Field()
{
    return FieldSystem_GetCurrent();
}

// Can be polled from the first frame on, before a field exists: the avatar is fetched only when
// there is a field, and the chain of tests checks the field before it is handed to a call.
bool FieldOpen()
{
    FieldSystem *field = Field();
    PlayerAvatar *avatar = field != nullptr ? FieldSystem_GetPlayerAvatar(field) : nullptr;
    return field != nullptr && FieldSystem_IsMapActive(field) && !FieldSystem_HasTask(field) && ScreenWipe_IsDone()
        && avatar != nullptr && PlayerAvatar_IsFree(avatar);
}

WatchDevice *Device()
{
    return Field() != nullptr ? FieldSystem_GetWatchDevice(Field()) : nullptr;
}

// The applet's number alone is not enough. During a switch or while an applet is still starting, a
// tap or a picture would come too early, so the device must also be in its run state, with no
// switch under way and the applet's phase at running.
bool Running(s32 applet)
{
    const WatchDevice *device = Device();
    return FieldOpen() && device != nullptr && device->state == WATCH_DEVICE_RUN && device->switching == 0
        && device->appletPhase == WATCH_APPLET_RUNNING && WatchDevice_GetRunningApplet(device) == applet;
}

test::FakeTicks &Ticks()
{
    // Built at the first call, which the "opening" stage makes, and kept until the process ends.
    static test::FakeTicks ticks;
    return ticks;
}

void Tap(u16 x, u16 y)
{
    test::TouchOnce(x, y, 2);
}

// Taps the upper side button (the previous applet) until the applet runs.
std::function<void()> SwitchBackTo(s32 applet)
{
    // The applet is captured by value because the returned function outlives this call.
    return [applet] {
        // Closures made by separate calls share this static, so the count runs on from one stage
        // to the next instead of starting again at 0.
        static u32 frame;
        const WatchDevice *device = Device();
        // The counter stands last in the chain, so it advances only on frames when a steady device
        // shows another applet. A tap falls on counts 20, 40 and so on, which leaves the device
        // time to change applets between taps.
        if (device != nullptr && device->state == WATCH_DEVICE_RUN && device->switching == 0
            && device->appletPhase == WATCH_APPLET_RUNNING && WatchDevice_GetRunningApplet(device) != applet
            && FieldOpen() && ++frame % 20 == 0) {
            Tap(240, 60);
        }
    };
}

void Line(const std::string &text)
{
    // Flushed before and after, so the line keeps its place among other output and has left the
    // buffer even if the process ends abruptly.
    std::fflush(stdout);
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

// Cry count noted just before the tap on the party icon; the bounce stage subtracts it, so that
// earlier cries do not count.
u32 sCries;

// The shown sprite's sequence at a place, or -1.
s32 SequenceAt(s32 x, s32 y)
{
    const WatchDevice *device = Device();
    if (device == nullptr) {
        return -1;
    }
    // Positions are fixed point with 4096 to the pixel: pixel 160 is stored as 655360. The
    // comparison is exact, so a sprite a fraction of a pixel off its place is not found. The first
    // match in list order wins.
    for (const WatchSprite *s = device->display->pool->head; s != nullptr; s = s->next) {
        if (s->x == x * 4096 && s->y == y * 4096 && s->hidden == 0 && s->animation.controller.sequence != nullptr) {
            // A sequence's number is its distance from the start of its bank's array.
            return static_cast<s32>(s->animation.controller.sequence - s->animBank->sequences);
        }
    }
    return -1;
}

CreatureRecord Member(u32 species, u32 gender, u32 owner, u32 friendship)
{
    CreatureRecord c = test::MakeCreature({ .species = species, .gender = gender });
    // Members start at 40 of 40 HP. PrepareSave then lowers three of them, to 30, 0 and 10.
    const u32 values[][2] = { { CREATURE_VALUE_OWNER_ID, owner }, { CREATURE_VALUE_FRIENDSHIP, friendship },
        { CREATURE_VALUE_MAX_HP, 40 }, { CREATURE_VALUE_HP, 40 } };
    for (const auto &[field, value] : values) {
        Creature_SetValue(&c, field, &value);
    }
    return c;
}

void Put(CreatureRecord &c, u32 field, u32 value)
{
    Creature_SetValue(&c, field, &value);
}

void PrepareSave(SaveData *save)
{
    WatchSaveData *watch = SaveData_GetWatchSaveData(save);
    WatchSaveData_SetObtained(watch);
    for (s32 applet : { kPartyStatus, kFriendship, kDayCareView, kCreatureLog, kChainCounter, kCompatibility }) {
        WatchSaveData_RegisterApplet(watch, static_cast<u32>(applet));
    }
    // With the party status as the shown applet, the first watch stage needs no switching.
    watch->shownApplet = kPartyStatus;
    Party *party = SaveData_GetParty(save);
    Party_InitWithCapacity(party, 6);
    CreatureRecord egg = Member(25, CREATURE_GENDER_MALE, 1, 0);
    Put(egg, CREATURE_VALUE_EGG_FLAG, 1);
    CreatureRecord poisoned = Member(25, CREATURE_GENDER_MALE, 1, 255);
    Put(poisoned, CREATURE_VALUE_STATUS, 8);
    Put(poisoned, CREATURE_VALUE_HP, 30);
    CreatureRecord fainted = Member(25, CREATURE_GENDER_FEMALE, 2, 100);
    Put(fainted, CREATURE_VALUE_HP, 0);
    // Fourth in the party, so its icon stands in the right box of the second row, where the script
    // taps (160, 84). It has HP left and no status, hence it bounces, and the cry expected is that
    // of 133.
    CreatureRecord mail = Member(133, CREATURE_GENDER_MALE, 1, 40);
    Put(mail, CREATURE_VALUE_HELD_ITEM, kItemMail);
    Put(mail, CREATURE_VALUE_HP, 10);
    for (const CreatureRecord &c : { egg, poisoned, fainted, mail }) {
        Party_AddCreature(party, &c);
    }
    test::DayCareParent first;
    first.species = 150;
    // Species use growth curve 1, which the test fills with the cube of the level: 42 * 42 * 42 =
    // 74088 reads as level 42, and 343 below as level 7.
    first.experience = 42 * 42 * 42;
    test::DayCareParent second;
    second.species = 94;
    second.experience = 7 * 7 * 7;
    second.personality = 0xFE;
    const test::DayCareImage image = test::BuildDayCareBlock({ first }, { second }, 0x5A5A);
    // The built image replaces the start of the save's day-care block byte for byte, so it has to
    // match that block's layout.
    std::memcpy(SaveData_GetDayCare(save), image.data(), image.size());
    const u16 history[5] = { 25, 133, 150, 94, 7 };
    for (u32 i = 0; i < 5; ++i) {
        watch->history[i] = { history[i], 0, 0 };
    }
    SpecialEncounters *chains = SaveData_GetSpecialEncounters(save);
    // The two chains of 30 tie, so the podium picture also depends on stored order: 133 stands
    // before 150, and 25 with 12 comes third.
    chains->radarRecords[0] = { 25, 12 };
    chains->radarRecords[1] = { 133, 30 };
    chains->radarRecords[2] = { 150, 30 };
}

TEST(CreatureAppletsDemo, TheCreatureAppletsShowTheSavedPartyDayCareHistoryAndChains)
{
    test::TempDir dir;
    test::TitleRunOptions options;
    options.window = true;
    options.maxFrames = 6000;
    options.timeoutSeconds = 400;
    options.writeTree = [] {
        test::WriteTitleDataTree();
        test::WriteFieldDataTree(test::WarpMapsTree());
        test::SpeciesFields fields;
        fields.growthRate = 1;
        fields.eggGroups = { 1, 1 };
        test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(fields)));
        std::array<u32, 101> cube {};
        for (u32 n = 0; n <= 100; n++) {
            cube[n] = n * n * n;
        }
        // The empty curve only fills place 0, so that the cubes land at place 1, the growth rate
        // written into the species records.
        test::WriteGameArchive(3, { test::GrowthCurve({}), test::GrowthCurve(cube) });
        test::WriteWatchArchive();
        test::WriteWatchIconArchive();
    };
    options.beforeStart = [] { test::WriteSavedGame(kHome, -1, 4, 6, 0, PrepareSave); };
    const std::vector<TitleStage> stages = {
        { "opening", [] { return test::IsShowing(OpeningMovie_ProcessTemplate); }, [] {
             // Called for its effect: the first use builds the fake clock inside the running
             // program, before the first button press.
             Ticks();
             test::PressOnce({ SIM_BUTTON_A });
         } },
        { "title", [] { return test::IsShowing(TitleScreen_ProcessTemplate); },
            [] { test::PressOnce({ SIM_BUTTON_START }); } },
        { "continue", [] { return test::IsShowing(MainMenuApp); }, [] { test::PressOnce({ SIM_BUTTON_A }); } },
        { "party status", [] { return Running(kPartyStatus); }, [] {
             Line("party status");
             test::CompareScreenWithGolden(__FILE__, "watch_party_status.png");
             // The picture is taken and the count noted before the tap, since the tap changes
             // both.
             sCries = Sound_CountCryRequests();
             Tap(160, 84);
         },
            8 },
        { "bounce", [] { return SequenceAt(160, 86) == 4 || SequenceAt(160, 82) == 4; }, [] {
             // The stage waits for the icon 2 pixels above or below its place at y 84, which shows
             // the bounce has begun. The test looks for this line with 1 cry of 133.
             Line("bounced with " + std::to_string(Sound_CountCryRequests() - sCries) + " cry of "
                 + std::to_string(Sound_GetLastCrySpecies()));
             // Seeded right before the switch to the friendship applet, so that its random
             // choices, and with them the golden picture, come out the same on each run.
             RandomMT_Init(36);
         },
            1 },
        { "friendship", [] { return Running(kFriendship); }, [] {
             Line("friendship");
             test::CompareScreenWithGolden(__FILE__, "watch_friendship.png");
         },
            60, SwitchBackTo(kFriendship) },
        { "day-care", [] { return Running(kDayCareView); }, [] { Tap(112, 100); }, 8, SwitchBackTo(kDayCareView) },
        { "mosaic", [] { return (DisplayRegisters.sub.mosaic & 0xF) == 10; }, nullptr, 1 },
        { "day-care after the mosaic", [] { return Running(kDayCareView) && DisplayRegisters.sub.mosaic == 0; },
            [] {
                // The stage before this one waits for the mosaic to reach 10. Without it, the
                // register's 0 from before the tap would pass for a cleared mosaic.
                Line("day-care view");
                test::CompareScreenWithGolden(__FILE__, "watch_day_care.png");
            },
            8 },
        { "compatibility", [] { return Running(kCompatibility); }, [] { Tap(112, 148); }, 8,
            SwitchBackTo(kCompatibility) },
        { "level 0's end", [] { return SequenceAt(112, 32) == 4; }, [] {
             // At level 0 the figures stop at x 96 and 128. A figure standing elsewhere prints as
             // -1, so the line checks place and sequence at once.
             Line("compatibility mark 4, figures " + std::to_string(SequenceAt(96, 88)) + " "
                 + std::to_string(SequenceAt(128, 88)));
             test::CompareScreenWithGolden(__FILE__, "watch_compatibility.png");
         },
            20 },
        { "creature log", [] { return Running(kCreatureLog); }, [] {
             Line("creature log");
             test::CompareScreenWithGolden(__FILE__, "watch_creature_log.png");
             // Hits the top-left place, history entry 0, which holds species 25; the next stage
             // waits for that cry.
             Tap(40, 40);
         },
            8, SwitchBackTo(kCreatureLog) },
        { "creature log cry", [] { return Sound_GetLastCrySpecies() == 25; }, [] { Line("log cry 25"); }, 1 },
        { "podium", [] { return Running(kChainCounter); }, [] {
             Line("podium");
             test::CompareScreenWithGolden(__FILE__, "watch_chain_counter.png");
         },
            8, SwitchBackTo(kChainCounter) },
    };
    // The script plays in a child process. The expectations below judge it from outside, by its
    // exit code and the text it printed.
    const test::ChildResult child = test::RunTitleScript(options, stages);
    const std::string &out = child.output;
    EXPECT_EQ(child.exitCode, 0) << out;
    // The line ends are part of the search, so "log cry 25" does not match a longer number such as
    // 250.
    for (const char *line : { "bounced with 1 cry of 133\n", "compatibility mark 4, figures 7 8\n",
             "log cry 25\n" }) {
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
    for (const char *golden : { "watch_party_status.png", "watch_friendship.png", "watch_day_care.png",
             "watch_compatibility.png", "watch_creature_log.png", "watch_chain_counter.png" }) {
        // A picture passes only if its comparison was made and printed exactly 0.
        EXPECT_NE(out.find(std::string("golden ") + golden + ": 0\n"), std::string::npos) << golden << "\n" << out;
    }
}

} // namespace
