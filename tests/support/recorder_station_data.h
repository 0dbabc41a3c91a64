#pragma once
// The data station's battle videos for the recorder's online tests: seven
// videos as received-form records (owner profile, header, 4 zero bytes,
// scrambled body and its check value) in the seed file the online
// service's --gds-videos reads, and the save the demonstrations start
// from: an online profile, slot 1 holding a video of "Keeper" and slot 3
// a copy of the seventh station video (same id), slot 2 empty.
//
// The seven, oldest first: "Ann" ... "Gus" with two or three creatures a
// side; "Dee" (the fourth) a four-trainer battle (mode 14: six creatures a
// side, three for each trainer) whose first
// position is empty (header species 0, 2, 3, then the partner's 7, 8);
// reports 0, 5, 1, 9, 0, 2, 0. Ids 100000000101 + k.
#include "zul/types.h"

#include <string>
#include <vector>

struct SaveData;

namespace test {

inline constexpr u32 kStationVideoCount = 7;
inline constexpr u64 kStationFirstId = 100'000'000'101ull;
inline constexpr u32 kStationProfileId = 0x2468'ACE0;

struct StationVideo {
    std::string owner;
    u32 each;
    u8 mode;
    u32 reports;
    bool firstEmpty;
    // The owner's place in its profile (0: none).
    u8 country = 0;
    u8 region = 0;
};
std::vector<StationVideo> StationVideos();

// The received-form record of a video with its station id (uses the
// save's slot 3 as scratch). Empty when the battle could not be saved.
std::vector<u8> StationVideoRecord(SaveData *save, const StationVideo &video, u64 id);
// Writes the seed file of the videos; false on failure.
bool WriteStationVideos(SaveData *save, const std::string &path, const std::vector<StationVideo> &videos);
// The seed file of the seven at path and the demonstration's save.
bool BuildStationFixture(SaveData *save, const std::string &path);
// The demonstration's slots alone (1: "Keeper", 3: the seventh station
// video with its id), for a save made elsewhere; false on failure.
bool SaveStationShelf(SaveData *save);
// The recorder's data as WriteRecorderPanelData writes it, with archive
// 162 holding what the online screens draw: the online palettes (51-53:
// theme 0's sprite palette, BG set and letter line), the lists' and
// detail's tilemaps (4, 6, 7: the menu's striped ground; 80-84: its
// banded ground), their tiles (62: the ground's) and the list arrows
// (125-127: the ring's diamond).
void WriteRecorderOnlineData();
// As WriteRecorderOnlineData, with the online menu's ground too (54: the
// online tiles, the menu ground's), so that the menu and the screens over
// it (the slot page) draw their striped ground instead of black.
void WriteRecorderOnlineMenuData();
// What a played video's battle reads: plain species, growth and
// learnsets, and an opening script that draws the outcome at once (the
// battle's setup door is the caller's to register).
void WriteRecorderPlaybackData();
// Arguments for test::OnlineService: the data server on port with the
// token and the seed file (none when empty), and any extra options.
std::vector<std::string> StationServiceArgs(u16 port, const char *token, const std::string &seed,
    const std::vector<std::string> &extra = {});

} // namespace test
