#pragma once
// The recorder's dress-up photo screens for their tests: the data the
// screens and the photos' display objects read, seven station photos of
// two species, and the save they start from.
//
// The data: the online recorder's (recorder_station_data.h) with the
// demos' font (support/text_screen.h), bank 10 with
// the photo screens' entries named (53 "Send", 56 "By <0>" then a second
// line "<1>", 68-76 "Gr0" ... "Gr8", 114 "Pick one", 121 "Photo",
// 122 "Profile", 286 "Sending", 287 "Receiving", 290 "No photo yet",
// 293 "No photos"), the phrase banks (bank 412 names the species:
// support/phrase_word_data.h), the dress-up archive and pictures of the
// species below (support/dress_up_data.h), and the index order list
// (archive 75 member 13) in species order, so that group 0 holds species
// 1-87 and group 1 species 88-136.
//
// The seven, oldest first: "Ann", "Bob", "Cyd", "Dee" of species 4 (group
// 0), "Eve", "Fay", "Gus" of species 100 (group 1), each with its own
// backdrop and accessories and title word 10 + k. A record is the 224
// bytes an upload carries: the owner's profile, then the photo's form
// with its check value. The save: photo 0 taken of species 25 by "Me",
// species 4 and 100 seen (groups 0 and 1; the others unseen), profile id
// kStationProfileId.
#include "support/dress_up_data.h"
#include "zul/types.h"

#include <string>
#include <vector>

struct SaveData;

namespace test {

inline constexpr u16 kPhotoSpeciesA = 4;
inline constexpr u16 kPhotoSpeciesB = 100;
inline constexpr u16 kOwnPhotoSpecies = 25;
inline constexpr u32 kStationPhotoCount = 7;
inline constexpr u32 kPhotoRecordSize = 224;

struct StationPhoto {
    std::string owner;
    u16 species;
    u16 titleWord;
    u32 backdrop;
    std::vector<PhotoClipSpec> clips;
};
std::vector<StationPhoto> StationPhotos();

// The studio photo of a station photo (taken).
void MakeStationDressUpPhoto(DressUpPhoto *photo, const StationPhoto &station);
// Its 224-byte upload record (uses the save's trainer name as scratch).
std::vector<u8> StationPhotoRecord(SaveData *save, const StationPhoto &photo);
// The seed file of the photos for --gds-photos; false on failure.
bool WriteStationPhotos(SaveData *save, const std::string &path, const std::vector<StationPhoto> &photos);
// The save as above.
void PreparePhotoSave(SaveData *save);
// Bank 10 as above, with the panel banks and the phrase banks.
std::map<u32, std::vector<u8>> RecorderPhotoBanks();
void WriteRecorderPhotoData();
// The archives alone (dress-up, pictures, creature kinds, the order list),
// for a scene that writes its own message archive.
void WriteRecorderPhotoArchives();
// Arguments for test::OnlineService: the data server on port with the
// token, the photo store seeded from seed (none when empty), and extra.
std::vector<std::string> PhotoServiceArgs(u16 port, const char *token, const std::string &seed,
    const std::vector<std::string> &extra = {});

} // namespace test
