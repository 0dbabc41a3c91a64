// The field's music choice and changes over the real sound layer: what a
// map plays, the change modes' fades, the warp fade-out and restart, and
// the trainers' eye music.
#include "game/field_events/tasks/field_music.h"

#include "game/data/trainers/trainer_data.h"
#include "game/field/battles/trainer_eye_music.h"
#include "game/field/map/map_header.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/system/files/archive.h"
#include "game/system/frame/clock.h"
#include "support/archive_builder.h"
#include "support/host_clock.h"
#include "support/save_fixture.h"
#include "support/sound_layer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

constexpr u32 kSequences = 1200;
constexpr s32 kTown = 10;       // day 1120, night 1121
constexpr s32 kHouse = 11;      // 1122 day and night
constexpr s32 kSpecial = 350;   // day 1130, night 1131
constexpr s32 kLake = 575;      // 1140
constexpr s32 kOtherTown = 12;  // 1120 as the town

test::SoundArchiveDesc MusicArchive()
{
    test::SoundArchiveDesc desc = test::SparseSoundArchive(kSequences);
    // Ids 1100 to 1199 get a timed sequence. That range holds the songs given to the maps below as
    // well as 1125 and 1189, which the tests use without a header row.
    for (u32 id = 1100; id < kSequences; ++id) {
        desc.sequences[id] = test::TimedSequence(0, 1);
    }
    return desc;
}

std::vector<u8> Headers()
{
    // Rows that are not filled in stay zero, so those maps have music 0 by day and by night.
    std::vector<u8> table(MAP_HEADER_COUNT * MAP_HEADER_SIZE, 0);
    auto music = [&](s32 map, u16 day, u16 night) {
        u8 *row = &table[map * MAP_HEADER_SIZE];
        // Ids are stored low byte first: 1120 is 0x0460, so byte 10 holds 0x60 and byte 11 holds
        // 0x04.
        row[10] = day & 0xFF;
        row[11] = day >> 8;
        row[12] = night & 0xFF;
        row[13] = night >> 8;
    };
    music(kTown, 1120, 1121);
    music(kHouse, 1122, 1122);
    music(kSpecial, 1130, 1131);
    music(kLake, 1140, 1140);
    music(kOtherTown, 1120, 1121);
    return table;
}

// Joins a save, a settable clock, the sound layer and a field system built by hand with save data,
// location and avatar. Members are destroyed in reverse order, so the temporary directory,
// declared first, goes last.
class FieldMusicTest : public testing::Test {
protected:
    test::TempDir dir;
    test::HostClock hostClock { "UTC0" };
    std::optional<test::SoundLayer> layer;
    std::vector<u8> headers = Headers();
    FieldSystem fieldSystem {};
    SaveData *save = nullptr;
    Location location { kTown, -1, 5, 5, 0 };
    MapObject playerObject {};
    PlayerAvatar avatar {};
    // A test switches the radar on by setting word 4 and pointing the field system at this array.
    std::array<u32, 62> radar {};

    void SetUp() override
    {
        save = test::StartSaveContainer();
        ASSERT_NE(save, nullptr);
        // Noon makes the day music the starting point; tests that need night set the hour
        // themselves.
        SetHour(12);
        layer.emplace(MusicArchive());
        MapHeader_SetTables(headers.data(), nullptr);
        fieldSystem.saveData = save;
        fieldSystem.location = &location;
        playerObject.x = 5;
        playerObject.z = 5;
        avatar.mapObject = &playerObject;
        fieldSystem.playerAvatar = &avatar;
    }

    void TearDown() override
    {
        // Two tests end with the lock still held, and held music refuses every change the tests
        // try, so it is released before the next test.
        Sound_SetFieldMusicLock(0);
        layer.reset();
        // The header tables are taken away while the headers vector still exists, so they never
        // point at freed bytes.
        MapHeader_SetTables(nullptr, nullptr);
    }

    void SetHour(int hour)
    {
        // The host clock is set first and the game clock initialised after it, so that the music
        // lookups that follow see the new hour.
        hostClock.SetUtc(2009, 3, 14, hour, 0, 0);
        Clock_Init();
    }

    // Plays the music at once in the field scene, as a map start does.
    void Playing(u32 music)
    {
        Sound_StoreScene(0);
        Sound_SetSceneAndPlayBgm(FIELD_MUSIC_SCENE, music, 1);
        // At least one frame runs even when no fade is active, so the new song reaches the sound
        // layer. After that the loop waits for the fade counter to reach 0, for at most 100
        // frames.
        for (u32 n = 0; n < 100 && (n == 0 || Sound_GetFadeCounter() != 0); ++n) {
            layer->Frame();
        }
        ASSERT_EQ(Sound_GetCurrentBgm(), music);
    }

    // Frames until the music plays (at most the limit).
    u32 FramesUntil(u32 music, u32 limit)
    {
        // The song is tested before the frame is run, so the result is the number of frames that
        // were needed: 0 if it already plays, and the limit if it never came.
        for (u32 n = 0; n < limit; ++n) {
            if (Sound_GetCurrentBgm() == music) {
                return n;
            }
            layer->Frame();
        }
        return limit;
    }
};

TEST_F(FieldMusicTest, TheMapsMusicByDayAndNightAndItsReplacements)
{
    EXPECT_EQ(FieldMusic_GetForMap(&fieldSystem, kTown), 1120u);
    SetHour(22);
    EXPECT_EQ(FieldMusic_GetForMap(&fieldSystem, kTown), 1121u);
    // Surfing plays its own music except on the lakes' maps.
    avatar.form = PLAYER_FORM_SURFING;
    EXPECT_EQ(FieldMusic_GetForMap(&fieldSystem, kTown), FIELD_MUSIC_SURF);
    // Only the lake at 575 has a song in the headers, so these maps are just checked not to play
    // the surfing music. 578 lies between two of them and still does.
    for (s32 map : { 573, 575, 577, 579, 583 }) {
        EXPECT_NE(FieldMusic_GetForMap(&fieldSystem, map), FIELD_MUSIC_SURF) << map;
    }
    EXPECT_EQ(FieldMusic_GetForMap(&fieldSystem, kLake), 1140u);
    EXPECT_EQ(FieldMusic_GetForMap(&fieldSystem, 578), FIELD_MUSIC_SURF);
    avatar.form = PLAYER_FORM_WALKING;
    // The grass radar, then the override.
    radar[4] = 1;
    fieldSystem.grassRadar = radar.data();
    FieldMusic_SetOverride(&fieldSystem, 1125);
    // Both replacements are active here and the radar wins. With its word back at 0 the override
    // of 1125 shows through, and clearing that brings back the night song 1121.
    EXPECT_EQ(FieldMusic_GetForMap(&fieldSystem, kTown), FIELD_MUSIC_GRASS_RADAR);
    radar[4] = 0;
    EXPECT_EQ(FieldMusic_GetForMap(&fieldSystem, kTown), 1125u);
    EXPECT_EQ(FieldMusic_GetOverride(&fieldSystem), 1125u);
    // The default never takes the override.
    EXPECT_EQ(FieldMusic_GetMapDefault(&fieldSystem, kTown), 1121u);
    FieldMusic_ClearOverride(&fieldSystem);
    EXPECT_EQ(FieldMusic_GetForMap(&fieldSystem, kTown), 1121u);
}

TEST_F(FieldMusicTest, Map350FromTheBridgeMapsPlaysItsSpecialMusicEvenAtNight)
{
    // At 23 o'clock the ordinary answer for the map is 1131, so 1189 can only come from the
    // special rule.
    SetHour(23);
    Location *previous = FieldSaveState_GetPreviousLocation(SaveData_GetFieldSaveState(save));
    struct Case {
        s32 from;
        s32 x;
        s32 z;
        u32 music;
    };
    // The previous map and the tile must both match. From map 80 on row 576, x 300 and 306 match
    // while 298 and 307 do not; row 577 fails as well, and so does map 81 on a tile that works
    // from map 80.
    const Case cases[] = {
        { 80, 300, 576, 1189 },
        { 351, 299, 681, 1189 },
        { 80, 306, 576, 1189 },
        { 80, 307, 576, 1131 },
        { 80, 298, 576, 1131 },
        { 80, 300, 577, 1131 },
        { 81, 300, 576, 1131 },
    };
    for (const Case &c : cases) {
        previous->mapId = c.from;
        playerObject.x = c.x;
        playerObject.z = c.z;
        EXPECT_EQ(FieldMusic_GetMapDefault(&fieldSystem, kSpecial), c.music) << c.from << " " << c.x << "," << c.z;
    }
    // Before the avatar exists the arrival tile counts.
    fieldSystem.playerAvatar = nullptr;
    previous->mapId = 80;
    location = { kSpecial, -1, 300, 576, 0 };
    EXPECT_EQ(FieldMusic_GetMapDefault(&fieldSystem, kSpecial), 1189u);
    // The arrival tile still matches here, yet the town keeps its night song: the rule belongs to
    // map 350.
    EXPECT_EQ(FieldMusic_GetMapDefault(&fieldSystem, kTown), 1121u);
}

TEST_F(FieldMusicTest, AChangeFadesByItsModeAndNeverToTheMusicPlaying)
{
    struct Case {
        u32 mode;
        u32 fadeOut;
        s32 fadeIn;
    };
    // Modes above 3 act as 1.
    const Case cases[] = { { 0, 30, 0 }, { 1, 60, 0 }, { 2, 60, 15 }, { 3, 60, 0 }, { 4, 60, 0 }, { 0xFFFFFFFF, 60, 0 } };
    for (const Case &c : cases) {
        // The round before ended on 1122, so 1120 has to be put back first. Asking for 1120 then
        // returns 0 and starts no fade.
        Playing(1120);
        EXPECT_EQ(FieldMusic_Change(&fieldSystem, 1120, c.mode), 0) << c.mode;
        EXPECT_EQ(Sound_GetFadeCounter(), 0u);
        EXPECT_EQ(FieldMusic_Change(&fieldSystem, 1122, c.mode), 1) << c.mode;
        EXPECT_EQ(Sound_GetFadeCounter(), c.fadeOut) << c.mode;
        EXPECT_EQ(FieldMusic_GetFades(c.mode).fadeInFrames, c.fadeIn) << c.mode;
        // The fade-out's frames, then the frame that starts the new music and
        // its fade-in's first step.
        EXPECT_EQ(FramesUntil(1122, 200), c.fadeOut + 1) << c.mode;
        // The starting frame has already taken one step of the fade-in: mode 2 has 15 frames and
        // shows 14 left. The lower bound of 0 covers modes without a fade-in.
        EXPECT_EQ(Sound_GetFadeCounter(), static_cast<u32>(std::max(c.fadeIn - 1, 0))) << c.mode;
        EXPECT_EQ(Sound_GetScene(), FIELD_MUSIC_SCENE);
    }
    // While cycling the new music waits 30 frames after the fade-out.
    Playing(1120);
    avatar.form = PLAYER_FORM_CYCLING;
    EXPECT_EQ(FieldMusic_Change(&fieldSystem, 1122, 1), 1);
    // The hold comes between the fade and the start: 60 + 30 + 1 = 91 frames.
    EXPECT_EQ(FramesUntil(1122, 200), 60u + FIELD_MUSIC_CYCLING_HOLD_FRAMES + 1);
    // Held music changes for nothing.
    Sound_SetFieldMusicLock(1);
    // 1120 differs from the 1122 now playing, so the lock alone is the reason for the 0.
    EXPECT_EQ(FieldMusic_Change(&fieldSystem, 1120, 1), 0);
    EXPECT_EQ(Sound_GetFadeCounter(), 0u);
}

TEST_F(FieldMusicTest, AWarpFadesOutOnlyForOtherMusicAndTheNewMusicStartsAtCounterZero)
{
    // Town to house: other music.
    Playing(1120);
    FieldMusic_FadeOutForMap(&fieldSystem, kHouse);
    EXPECT_EQ(Sound_GetFadeCounter(), static_cast<u32>(FIELD_MUSIC_WARP_FADE_FRAMES));
    u32 frames = 0;
    while (Sound_GetFadeCounter() != 0 && frames < 100) {
        // The old song stays current for the whole fade. The fade-out does not choose the next
        // song; that is left to the play step below.
        EXPECT_EQ(Sound_GetCurrentBgm(), 1120u);
        layer->Frame();
        ++frames;
    }
    EXPECT_EQ(frames, static_cast<u32>(FIELD_MUSIC_WARP_FADE_FRAMES));
    FieldMusic_SetOverride(&fieldSystem, 1125); // a warp plays the map's own music
    FieldMusic_PlayForMap(&fieldSystem, kHouse);
    EXPECT_EQ(Sound_GetCurrentBgm(), 1122u);
    EXPECT_EQ(Sound_GetFieldBgm(), 1122u);
    EXPECT_EQ(Sound_GetScene(), FIELD_MUSIC_SCENE);
    // The song is prepared exactly once, in the first frame after the request.
    EXPECT_EQ(layer->Prepared(layer->Frame()), (std::vector<u32> { 1122 }));

    // Town to a town of the same music: no fade, and it plays on.
    Playing(1120);
    FieldMusic_FadeOutForMap(&fieldSystem, kOtherTown);
    EXPECT_EQ(Sound_GetFadeCounter(), 0u);
    FieldMusic_PlayForMap(&fieldSystem, kOtherTown);
    EXPECT_EQ(Sound_GetCurrentBgm(), 1120u);
    EXPECT_EQ(Sound_GetScene(), FIELD_MUSIC_SCENE);
    // An empty list shows that the song was not prepared again. Comparing the current id alone
    // could not tell a restart from playing on.
    EXPECT_TRUE(layer->Prepared(layer->Frame()).empty());

    // Held: neither step touches the music.
    Sound_SetFieldMusicLock(1);
    // 1 is a marker that differs from the house's 1122, so a play step that stored the field music
    // in spite of the lock would be seen.
    Sound_SetFieldBgm(1);
    FieldMusic_FadeOutForMap(&fieldSystem, kHouse);
    EXPECT_EQ(Sound_GetFadeCounter(), 0u);
    FieldMusic_PlayForMap(&fieldSystem, kHouse);
    EXPECT_EQ(Sound_GetCurrentBgm(), 1120u);
    EXPECT_EQ(Sound_GetFieldBgm(), 1u);
}

TEST_F(FieldMusicTest, TheFieldStartStoresTheDefaultAndPlaysWhatTheMapPlaysNow)
{
    Sound_StoreScene(0);
    avatar.form = PLAYER_FORM_SURFING;
    FieldMusic_Start(&fieldSystem, kTown);
    // The stored song ignores surfing, while the song that plays follows it. The two are therefore
    // expected to differ after the start.
    EXPECT_EQ(Sound_GetFieldBgm(), 1120u);
    EXPECT_EQ(Sound_GetCurrentBgm(), FIELD_MUSIC_SURF);
    EXPECT_EQ(FieldMusic_GetCurrent(&fieldSystem), FIELD_MUSIC_SURF);
    FieldMusic_StopAll();
    EXPECT_EQ(Sound_GetCurrentBgm(), 0u);
    EXPECT_EQ(Sound_GetScene(), 0u);
    EXPECT_EQ(Sound_GetFadeCounter(), 0u);
}

TEST(TrainerEyeMusic, EveryRowAndTheDefault)
{
    const std::vector<std::pair<u32, std::vector<u32>>> rows = {
        { 1100, { 2, 4, 6, 16, 60 } },
        { 1101, { 8, 22, 28, 44, 45 } },
        { 1102, { 10, 14, 38, 49, 50, 52, 57 } },
        { 1103, { 72, 73, 87, 88, 89 } },
        { 1104, { 7, 17, 36, 43, 80 } },
        { 1105, { 9, 18, 48, 70, 71 } },
        { 1106, { 32, 33, 34, 35, 51 } },
        { 1107, { 11, 46 } },
        { 1108, { 37, 41 } },
        { 1109, { 24, 25, 27, 29, 31, 39, 40, 53, 54 } },
        { 1110, { 3, 5, 61, 85 } },
        { 1111, { 12, 13, 19, 30, 42, 47, 55, 56 } },
        { 1112, { 15, 20, 21, 23, 26, 58, 59, 81, 82, 83, 84, 98 } },
        { 1113, { 65, 66, 67, 68 } },
        { 1114, { 69 } },
    };
    // Every class starts with the default and the rows overwrite theirs, so the loop over all 256
    // classes also proves that the others have no row.
    std::vector<u32> expected(256, TRAINER_EYE_MUSIC_DEFAULT);
    u32 count = 0;
    for (const auto &[music, classes] : rows) {
        for (u32 c : classes) {
            expected[c] = music;
            ++count;
        }
    }
    // The constant counts pairs of class and music, not songs: the 15 songs here cover 79 classes.
    EXPECT_EQ(count, TRAINER_EYE_MUSIC_ROWS);
    for (u32 c = 0; c < 256; ++c) {
        EXPECT_EQ(TrainerClass_GetEyeMusicOfClass(c), expected[c]) << c;
    }
    EXPECT_EQ(TrainerClass_GetEyeMusicOfClass(99), 1101u);
    // The low 16 bits of 0x10045 are 69, which has music 1114. Getting the default 1101 shows that
    // the class is compared whole and not cut to 16 bits.
    EXPECT_EQ(TrainerClass_GetEyeMusicOfClass(0x10045), 1101u);
}

TEST(TrainerEyeMusic, TheTrainersClassComesFromItsData)
{
    test::TempDir dir;
    auto record = [](u8 trainerClass) {
        // Byte 1 of a record is the class; the other bytes stay zero. The three records built
        // below belong to trainers 0, 1 and 2.
        std::vector<u8> bytes(sizeof(TrainerDataRecord), 0);
        bytes[1] = trainerClass;
        return bytes;
    };
    test::WriteDataFile(Archive_GetPath(TRAINER_ARCHIVE_DATA), test::BuildArchive({ record(0), record(69), record(99) }));
    EXPECT_EQ(TrainerClass_GetEyeMusic(1), 1114u);
    EXPECT_EQ(TrainerClass_GetEyeMusic(2), 1101u); // class 99 has no row
    EXPECT_EQ(TrainerClass_GetEyeMusic(7), 1101u); // no such trainer: class 0
}

} // namespace
