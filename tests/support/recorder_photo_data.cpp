/*
 * Makes the photos, save contents, message banks and archives that the recorder's photo screens
 * are tested with. A short table describes the station's photos; each entry becomes a studio
 * photo, then an upload record, and the records are joined into a seed file for the data server.
 * The same photo builder fills the player's own photo in the save. The full data writer lays down
 * the online recorder's data first and then replaces its messages and font, so its calls must keep
 * their order.
 */
#include "support/recorder_photo_data.h"

#include "game/data/goods/dress_up_data.h"
#include "game/data/records/share_profile.h"
#include "game/online/station/data_station.h"
#include "game/recorder/recorder_index_groups.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/system_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/game_data_builder.h"
#include "support/recorder_data.h"
#include "support/recorder_station_data.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <cstdio>
#include <cstring>

namespace test {

namespace {

constexpr u32 kLastSpecies = 493;

// Even positions are text or a lone "\n", odd ones must be numbers, since std::stoi throws on
// anything else. The example gives the letters of "By ", slot 0, 0xE000, slot 1 and the closing
// 0xFFFF, which is added once, after the last part.
Codes WithSlots(const std::vector<std::string> &parts)
{
    // parts alternate text and slot numbers: "By ", "0", "\n", "1".
    Codes out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i % 2 == 1) {
            const Codes slot = Placeholder(static_cast<u16>(std::stoi(parts[i])));
            out.insert(out.end(), slot.begin(), slot.end());
        } else if (parts[i] == "\n") {
            out.push_back(0xE000);
        } else {
            const Codes text = GameChars(parts[i]);
            out.insert(out.end(), text.begin(), text.end());
        }
    }
    out.push_back(0xFFFF);
    return out;
}

} // namespace

// Entry k has title word 10 + k and backdrop k: Gus, entry 6, has 16 and 6. Cyd has no clips at
// all, which covers a photo without accessories.
std::vector<StationPhoto> StationPhotos()
{
    return {
        { "Ann", kPhotoSpeciesA, 10, 0, { { 1, 100, 60, 0 } } },
        { "Bob", kPhotoSpeciesA, 11, 1, { { 2, 130, 70, 1 }, { 4, 90, 120, 0 } } },
        { "Cyd", kPhotoSpeciesA, 12, 2, {} },
        { "Dee", kPhotoSpeciesA, 13, 3, { { 5, 120, 64, 0 } } },
        { "Eve", kPhotoSpeciesB, 14, 4, { { 7, 104, 70, 0 } } },
        { "Fay", kPhotoSpeciesB, 15, 5, { { 8, 140, 110, 0 } } },
        { "Gus", kPhotoSpeciesB, 16, 6, { { 3, 96, 64, 0 }, { 6, 144, 64, 0 } } },
    };
}

void MakeStationDressUpPhoto(DressUpPhoto *photo, const StationPhoto &station)
{
    const CreatureRecord creature = MakeCreature({ .species = station.species });
    MakeStudioPhoto(photo, creature, station.clips, station.backdrop);
    const Codes owner = GameText(station.owner);
    DressUpPhoto_SetOwner(photo, owner.data(), 0);
    DressUpPhoto_SetTitleWord(photo, station.titleWord);
}

// The profile is filled from the save, so the owner's name stands in the trainer info just while
// that happens and the player's own is restored before the photo is built. If no profile can be
// allocated, its bytes stay zero and the form still follows at its usual offset.
std::vector<u8> StationPhotoRecord(SaveData *save, const StationPhoto &station)
{
    std::vector<u8> record(kPhotoRecordSize, 0);
    TrainerInfo *info = SaveData_GetTrainerInfo(save);
    u16 kept[TRAINER_NAME_LENGTH + 1];
    std::memcpy(kept, info->name, sizeof kept);
    const Codes name = GameText(station.owner);
    TrainerInfo_SetNameChars(info, name.data());
    u8 *profile = ShareProfile_New(HEAP_ID_APPLICATION);
    if (profile != nullptr) {
        ShareProfile_FillFromSave(profile, save);
        std::memcpy(record.data(), profile, DATA_STATION_PROFILE_SIZE);
        ShareProfile_Free(profile);
    }
    TrainerInfo_SetNameChars(info, kept);
    DressUpPhoto photo {};
    MakeStationDressUpPhoto(&photo, station);
    DataStation_BuildPhotoForm(&photo, record.data() + DATA_STATION_PROFILE_SIZE);
    return record;
}

// Records lie end to end with no count or head between them, so photo k starts at 224 * k: Dee,
// entry 3, at byte 672, and the seven make 1568 bytes.
bool WriteStationPhotos(SaveData *save, const std::string &path, const std::vector<StationPhoto> &photos)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    bool ok = true;
    for (const StationPhoto &photo : photos) {
        const std::vector<u8> record = StationPhotoRecord(save, photo);
        ok = ok && std::fwrite(record.data(), 1, record.size(), f) == record.size();
    }
    // fclose comes first so that the file is closed even after a failed write, and a failure while
    // closing also gives false.
    return std::fclose(f) == 0 && ok;
}

void PreparePhotoSave(SaveData *save)
{
    SystemData_SetFirstProfileId(SaveData_GetSystemData(save), kStationProfileId);
    const Codes me = GameText("Me");
    TrainerInfo_SetNameChars(SaveData_GetTrainerInfo(save), me.data());
    // Only the station's two species are marked here; the species of the player's own photo is
    // not.
    for (u16 species : { kPhotoSpeciesA, kPhotoSpeciesB }) {
        const CreatureRecord creature = MakeCreature({ .species = species });
        IndexProgress_MarkSeen(SaveData_GetIndexProgress(save), &creature);
    }
    StationPhoto own { "Me", kOwnPhotoSpecies, 20, 7, { { 1, 96, 60, 0 }, { 5, 136, 64, 1 } } };
    // Built directly in the save's photo 0, so nothing has to be copied in afterwards.
    MakeStationDressUpPhoto(DressUpData_GetPhoto(SaveData_GetDressUpData(save), 0), own);
}

std::map<u32, std::vector<u8>> RecorderPhotoBanks()
{
    std::map<u32, std::vector<u8>> banks = RecorderPanelBanks();
    // Bank 10 is built again from its plain entries, because the banks above hold it already
    // encoded; the result replaces it and leaves the other panel banks alone. Entries 121 and 122
    // were named for the video screens and are renamed here.
    std::vector<Codes> entries = RecorderPanelEntries();
    const std::map<u32, std::string> named = { { 53, "Send" }, { 114, "Pick one" }, { 121, "Photo" },
        { 122, "Profile" }, { 286, "Sending" }, { 287, "Receiving" }, { 290, "No photo yet" },
        { 293, "No photos" } };
    for (const auto &[n, text] : named) {
        entries[n] = GameText(text);
    }
    for (u32 g = 0; g < RECORDER_SPECIES_GROUPS; ++g) {
        entries[RECORDER_SPECIES_GROUP_LABEL + g] = GameText("Gr" + std::to_string(g));
    }
    entries[56] = WithSlots({ "By ", "0", "\n", "1" });
    banks[kRecorderBank] = BuildMessageBank(entries, 0x3131);
    return banks;
}

void WriteRecorderPhotoArchives()
{
    WriteDressUpArchive();
    WriteDressUpCreaturePictures({ kPhotoSpeciesA, kPhotoSpeciesB, kOwnPhotoSpecies });
    WriteCreatureKindArchives(SpeciesFields {});
    WriteGameArchive(34, std::vector<Bytes>(kCreatureDataSpecies, EvolutionMember({})));
    // Two bytes a species, 986 in all: entry 0 holds species 1 and entry 492 species 493.
    std::vector<u8> order(2 * kLastSpecies);
    for (u32 i = 0; i < kLastSpecies; ++i) {
        PutU16(order, 2 * i, static_cast<u16>(i + 1));
    }
    // The members before the order list stay empty; they are there so that the list gets its right
    // number.
    std::vector<Bytes> members(RECORDER_INDEX_ORDER_MEMBER + 1);
    members[RECORDER_INDEX_ORDER_MEMBER] = order;
    WriteGameArchive(RECORDER_INDEX_ARCHIVE, members);
}

void WriteRecorderPhotoData()
{
    WriteRecorderOnlineMenuData();
    std::map<u32, std::vector<u8>> banks = RecorderPhotoBanks();
    // merge keeps a bank that is already present, so the photo banks win over the title's, and
    // both win over the dress-up ones.
    banks.merge(TitleMessageBanks());
    banks.merge(DressUpBanks());
    // Has to follow the online data, which writes a message archive of its own that this one
    // replaces.
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    // Letters and digits that read as themselves.
    WriteDemoFontArchive();
    WriteRecorderPhotoArchives();
}

std::vector<std::string> PhotoServiceArgs(u16 port, const char *token, const std::string &seed,
    const std::vector<std::string> &extra)
{
    // With an empty seed both the option and its path are left out, so the server gets no blank
    // file name.
    std::vector<std::string> args = { "--gds", std::to_string(port), "--gds-token", token, "--gds-photo-store", "1" };
    if (!seed.empty()) {
        args.push_back("--gds-photos");
        args.push_back(seed);
    }
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

} // namespace test
