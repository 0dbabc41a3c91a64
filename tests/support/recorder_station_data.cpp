/*
 * Produces the videos a data server hands out, the save that goes with them, and the archives the
 * online and playback screens read. Each video is really recorded and saved into a scratch slot,
 * loaded back, encoded for upload and rearranged into the received layout, after which its profile
 * and header are edited and their checks computed anew. The seed file joins these records, each
 * behind its id and report count. Building a record overwrites the scratch slot, so the shelf that
 * uses this slot for a kept video must be saved last.
 */
#include "support/recorder_station_data.h"

#include "game/data/records/battle_recording.h"
#include "game/data/records/share_profile.h"
#include "game/system/numbers/checksum.h"
#include "game/system/memory/heap.h"
#include "game/system/records/system_data.h"
#include "support/archive_builder.h"
#include "support/recorder_data.h"
#include "game/system/files/archive.h"
#include "game/battle/engine/battle_script.h"
#include "game/data/kinds/base_stats.h"
#include "support/battle_script_builder.h"
#include "support/game_data_builder.h"

#include <cstdio>
#include <cstring>

namespace test {

namespace {

// Holds work in progress while records are built, and the kept video once SaveStationShelf is
// done.
constexpr u32 kScratchSlot = 3;
// Offsets in a received record: the profile starts at 0, the header at 128 and the body at 232,
// which leaves 104 bytes for the header.
constexpr u32 kReceivedHeader = 128;
constexpr u32 kReceivedBody = 232;

// Lowest byte first: 0x0102 is stored as 02 01 and six zero bytes.
void PutU64(u8 *at, u64 value)
{
    for (u32 i = 0; i < 8; i++) {
        at[i] = static_cast<u8>(value >> (8 * i));
    }
}

} // namespace

// The order matters: entry k gets the id kStationFirstId + k, and SaveStationShelf takes entry 6
// as the video the player kept.
std::vector<StationVideo> StationVideos()
{
    return {
        { "Ann", 3, 1, 0, false },
        { "Bob", 2, 1, 5, false },
        { "Cyd", 3, 2, 1, false },
        { "Dee", 6, 14, 9, true },
        { "Eve", 2, 1, 0, false },
        { "Fay", 3, 3, 2, false },
        { "Gus", 2, 1, 0, false },
    };
}

// Returns an empty vector when the video cannot be saved or does not load back as valid; the
// callers test for that. The current recording is freed on both paths once it has been loaded.
std::vector<u8> StationVideoRecord(SaveData *save, const StationVideo &video, u64 id)
{
    if (!SaveRecorderVideo(save, kScratchSlot, video.owner, video.each)) {
        return {};
    }
    u32 loaded = BATTLE_RECORDING_LOAD_FAILED;
    BattleRecording_LoadAndCheck(save, HEAP_ID_APPLICATION, &loaded, nullptr, kScratchSlot);
    if (loaded != BATTLE_RECORDING_LOAD_VALID) {
        BattleRecording_Free();
        return {};
    }
    // The stored form: body scrambled.
    BattleRecording_EncodeForUpload(save);
    const u8 *stored = BattleRecording_GetData();
    std::vector<u8> out(BATTLE_RECORDING_SIZE, 0);
    std::memcpy(out.data(), stored + BATTLE_RECORD_PROFILE, BATTLE_RECORDING_PROFILE_SIZE);
    std::memcpy(out.data() + kReceivedHeader, stored + BATTLE_RECORD_HEADER, BATTLE_VIDEO_HEADER_SIZE);
    std::memcpy(out.data() + kReceivedBody, stored + BATTLE_RECORD_BODY, BATTLE_RECORDING_SIZE - BATTLE_RECORD_BODY);
    BattleRecording_Free();
    // Country 0 leaves the profile as the save made it. Otherwise the two changed bytes invalidate
    // its check, so the CRC over the bytes ahead of the check is computed again and stored low
    // byte first.
    if (video.country != 0) {
        out[SHARE_PROFILE_COUNTRY] = video.country;
        out[SHARE_PROFILE_REGION] = video.region;
        const u16 check = Crc16_Compute(out.data(), SHARE_PROFILE_CHECK);
        out[SHARE_PROFILE_CHECK] = static_cast<u8>(check);
        out[SHARE_PROFILE_CHECK + 1] = static_cast<u8>(check >> 8);
    }
    u8 *header = out.data() + kReceivedHeader;
    header[BATTLE_VIDEO_HEADER_MODE] = video.mode;
    if (video.firstEmpty) {
        // The header as a four-trainer battle shows it: the first trainer's
        // first position empty, the partner's creatures 7 and 8 in
        // positions 3 and 4. The battle itself is in the body.
        const u16 shown[6] = { 0, 2, 3, 7, 8, 0 };
        // Species take two bytes each, low byte first, and forms one; the forms are cleared
        // because they belonged to the creatures shown before.
        for (u32 p = 0; p < 6; p++) {
            header[BATTLE_VIDEO_HEADER_SPECIES + 2 * p] = static_cast<u8>(shown[p]);
            header[BATTLE_VIDEO_HEADER_SPECIES + 2 * p + 1] = static_cast<u8>(shown[p] >> 8);
            header[BATTLE_VIDEO_HEADER_FORMS + p] = 0;
        }
    }
    // Computed after the last edit to the mode and species. The id's offset is given as the
    // length, so the id lies outside the check and can be written afterwards.
    const u16 check = BattleRecording_ComputeCheck(header, BATTLE_VIDEO_HEADER_VIDEO_ID);
    header[BATTLE_VIDEO_HEADER_CHECK] = static_cast<u8>(check);
    header[BATTLE_VIDEO_HEADER_CHECK + 1] = static_cast<u8>(check >> 8);
    PutU64(header + BATTLE_VIDEO_HEADER_VIDEO_ID, id);
    return out;
}

// An entry is a 12-byte head, the id in 8 bytes and the reports in 4, both low byte first,
// followed by the record. An empty record or a short write ends the loop and gives false, though
// the file is still closed.
bool WriteStationVideos(SaveData *save, const std::string &path, const std::vector<StationVideo> &videos)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    bool ok = true;
    for (u32 k = 0; k < videos.size() && ok; k++) {
        const std::vector<u8> record = StationVideoRecord(save, videos[k], kStationFirstId + k);
        u8 head[12] = {};
        PutU64(head, kStationFirstId + k);
        for (u32 i = 0; i < 4; i++) {
            head[8 + i] = static_cast<u8>(videos[k].reports >> (8 * i));
        }
        ok = !record.empty() && std::fwrite(head, 1, sizeof head, f) == sizeof head
            && std::fwrite(record.data(), 1, record.size(), f) == record.size();
    }
    return std::fclose(f) == 0 && ok;
}

bool BuildStationFixture(SaveData *save, const std::string &path)
{
    const std::vector<StationVideo> videos = StationVideos();
    if (!WriteStationVideos(save, path, videos)) {
        return false;
    }
    SystemData_SetFirstProfileId(SaveData_GetSystemData(save), kStationProfileId);
    // Saved after the seed file, whose last video would otherwise be left in slot 3.
    return SaveStationShelf(save);
}

bool SaveStationShelf(SaveData *save)
{
    const std::vector<StationVideo> videos = StationVideos();
    // Slot 3: the seventh video as the player kept it, with the station's id.
    const std::vector<u8> kept = StationVideoRecord(save, videos[6], kStationFirstId + 6);
    if (kept.empty() || BattleRecording_CreateEmpty(HEAP_ID_APPLICATION) == nullptr) {
        return false;
    }
    const u32 loaded = BattleRecording_SetFromReceived(kept.data(), kept.data() + kReceivedHeader,
        kept.data() + kReceivedBody, nullptr, save, HEAP_ID_APPLICATION);
    s16 step = 0;
    u16 sub = 0;
    u32 result = BATTLE_RECORDING_SAVE_CONTINUE;
    // Skipped entirely when the received parts did not load as valid; result then stays at
    // CONTINUE and the function returns false.
    for (int i = 0; i < 400 && loaded == BATTLE_RECORDING_LOAD_VALID && result < BATTLE_RECORDING_SAVE_DONE; i++) {
        result = BattleRecording_SaveToSlotStep(save, kScratchSlot, 0, &step, &sub);
    }
    // Freed before SaveRecorderVideo makes its own current recording. Slot 1 is written only if
    // slot 3 was saved.
    BattleRecording_Free();
    return result == BATTLE_RECORDING_SAVE_DONE && SaveRecorderVideo(save, 1, "Keeper", 2);
}

namespace {

// The panel data goes first, since it writes archive 162 too and this version must replace it. The
// online screens' members are filled with the recorder's own ground, palettes and ring; no member
// copied from is itself overwritten, so the copies may stand in any order.
void WriteOnlineMembers(bool menuGround)
{
    WriteRecorderPanelData();
    std::vector<std::vector<u8>> m = RecorderGraphicsMembers();
    // Member 54 is the one difference between the two public writers: the menu variant gives it
    // the menu ground's tiles.
    if (menuGround) {
        m[54] = m[67];
    }
    m[51] = m[117];
    m[52] = m[102];
    m[53] = m[112];
    m[62] = m[67];
    for (u32 member : { 4u, 6u, 7u }) {
        m[member] = m[70];
    }
    for (u32 member = 80; member <= 84; member++) {
        m[member] = m[69];
    }
    m[125] = m[94];
    m[126] = m[93];
    m[127] = m[95];
    WriteDataFile(Archive_GetPath(kRecorderArchive), BuildArchive(m));
}

} // namespace

void WriteRecorderOnlineData()
{
    WriteOnlineMembers(false);
}

void WriteRecorderOnlineMenuData()
{
    WriteOnlineMembers(true);
}

void WriteRecorderPlaybackData()
{
    SpeciesFields fields;
    fields.baseStats = { 50, 50, 50, 50, 50, 50 };
    WriteGameArchive(2, std::vector<Bytes>(SPECIES_COUNT + 1, SpeciesRecord(fields)));
    WriteGameArchive(3, { GrowthCurve({}) });
    WriteGameArchive(33, { LearnsetMember({}) });
    constexpr u32 kCopy = 17;
    constexpr u32 kVarScratch = 9;
    constexpr u32 kVarOutcome = 33;
    BattleScriptBuilder script;
    // Sub-script 0 draws 1 or 2 and stores it as the outcome as soon as it runs, so playback needs
    // no move scripts, yet its result still depends on the draws.
    script.Op(kBtlSetRandomScratch, { 1u, 1u }).Op(kBtlUpdateVarFromVar, { kCopy, kVarScratch, kVarOutcome }).Return();
    WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, { { 0, script.Build() } });
}

std::vector<std::string> StationServiceArgs(u16 port, const char *token, const std::string &seed,
    const std::vector<std::string> &extra)
{
    // The store is switched on even without a seed; only the option naming the video file depends
    // on it.
    std::vector<std::string> args = { "--gds", std::to_string(port), "--gds-token", token, "--gds-store", "1" };
    if (!seed.empty()) {
        args.push_back("--gds-videos");
        args.push_back(seed);
    }
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

} // namespace test
