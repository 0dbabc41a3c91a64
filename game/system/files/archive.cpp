/*
 * Reads numbered members out of container files, either through a handle that stays open or
 * through calls that open, read and close a container on the stack. Opening fills the handle from
 * a copy the cache keeps, or else from the file after checking its header. A read then goes
 * through the member's allocation record and a range check to a memory copy or a file read. Once a
 * kept copy is attached, the handle's position stands in for the file's own. A successful open
 * must be paired with a close.
 */
#include "game/system/files/archive.h"

#include "game/system/files/archive_cache.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <algorithm>
#include <cstring>

namespace {

// Indexed by archive id, so the order is part of the data: entry 14 must stay the font container
// for ARCHIVE_ID_FONTS and entry 26 the message container for ARCHIVE_ID_MESSAGES. Inserting or
// removing a line shifts the ids of all later entries.
const char *const kArchivePaths[ARCHIVE_COUNT] = {
    "battle/skill/waza_seq.narc",
    "battle/skill/sub_seq.narc",
    "zirbtool/personal/vd_personal.narc",
    "zirbtool/personal/vd_growtbl.narc",
    "zirbtool/zirbgra/vd_zirbgra.narc",
    "zirbtool/zirbgra/height.narc",
    "zirbtool/trgra/trbgra.narc",
    "battle/graphic/vd_batt_bg.narc",
    "wazaeffect/we.arc",
    "zirbtool/waza/vd_waza_tbl.narc",
    "fielddata/script/scr_seq.narc",
    "msgdata/scenario/scr_msg.narc",
    "graphic/zirbtch.narc",
    "graphic/vd_bag_gra.narc",
    "graphic/vd_font.narc",
    "itemtool/itemdata/vd_item_data.narc",
    "itemtool/itemdata/item_icon.narc",
    "graphic/tmap_gra.narc",
    "graphic/box.narc",
    "zirbtool/icongra/vd_zirb_icon.narc",
    "graphic/vd_plist_gra.narc",
    "wazaeffect/effectclact/wechar.narc",
    "wazaeffect/effectclact/wepltt.narc",
    "wazaeffect/effectclact/wecell.narc",
    "wazaeffect/effectclact/wecellanm.narc",
    "graphic/imageclip.narc",
    "msgdata/vd_msg.narc",
    "battle/graphic/vd_batt_obj.narc",
    "data/underg_radar.narc",
    "wazaeffect/effectdata/waza_particle.narc",
    "battle/skill/be_seq.narc",
    "data/namein.narc",
    "fielddata/eventdata/zone_event.narc",
    "zirbtool/personal/wotbl.narc",
    "zirbtool/personal/evo.narc",
    "graphic/fontoam.narc",
    "graphic/field_board.narc",
    "fielddata/encountdata/d_enc_data.narc",
    "graphic/vd_winframe.narc",
    "graphic/vd_pst_gra.narc",
    "fielddata/build_model/build_model.narc",
    "fielddata/mapmatrix/map_matrix.narc",
    "fielddata/areadata/area_data.narc",
    "fielddata/areadata/area_build_model/area_build.narc",
    "fielddata/areadata/area_map_tex/map_tex_set.narc",
    "contest/graphic/contest_bg.narc",
    "contest/graphic/contest_obj.narc",
    "data/ugeffect_obj_graphic.narc",
    "demo/title/titledemo.narc",
    "fielddata/areadata/area_move_model/move_model_list.narc",
    "data/ug_trap.narc",
    "graphic/trainer_case.narc",
    "data/ug_fossil.narc",
    "graphic/ntag_gra.narc",
    "data/tradelist.narc",
    "data/ug_parts.narc",
    "graphic/opening.narc",
    "zirbtool/trainer/trdata.narc",
    "zirbtool/trainer/trzirb.narc",
    "zirbtool/trmsg/trtbl.narc",
    "zirbtool/trgra/trfgra.narc",
    "particledata/particledata.narc",
    "graphic/shop_gra.narc",
    "wazaeffect/we_sub.narc",
    "data/ug_anim.narc",
    "data/weather_sys.narc",
    "graphic/menu_gra.narc",
    "fielddata/land_data/land_data.narc",
    "itemtool/itemdata/nuts_data.narc",
    "resource/eng/zukan/zukan.narc",
    "zirbtool/zirbfoot/zirbfoot.narc",
    "fielddata/areadata/area_build_model/areabm_texset.narc",
    "battle/graphic/vd_b_plist_gra.narc",
    "graphic/config_gra.narc",
    "graphic/unionroom.narc",
    "application/zukanlist/zkn_data/zukan_data.narc",
    "graphic/pmsi.narc",
    "battle/graphic/b_bag_gra.narc",
    "graphic/oekaki.narc",
    "graphic/mail_gra.narc",
    "graphic/f_note_gra.narc",
    "data/mmodel/mmodel.narc",
    "graphic/ev_zirbselect.narc",
    "graphic/poru_gra.narc",
    "graphic/touch_subwindow.narc",
    "graphic/fld_comact.narc",
    "graphic/record.narc",
    "graphic/porudemo.narc",
    "graphic/poruact.narc",
    "graphic/vd_wifinote.narc",
    "contest/data/contest_data.narc",
    "application/custom_ball/data/cb_data.narc",
    "data/wifip2pmatch.narc",
    "graphic/demo_trade.narc",
    "zirbanime/vd_zirb_anm.narc",
    "graphic/mysign.narc",
    "fielddata/mm_list/move_model_list.narc",
    "data/field_cutin.narc",
    "data/demo_climax.narc",
    "wazaeffect/effectdata/ball_particle.narc",
    "wazaeffect/pt_debug/debug_particle.narc",
    "graphic/dendou_pc.narc",
    "application/wifi_earth/wifi_earth_place.narc",
    "battle/tr_ai/tr_ai_seq.narc",
    "graphic/worldtrade.narc",
    "graphic/dendou_demo.narc",
    "arc/encdata_ex.narc",
    "data/mmodel/fldeff.narc",
    "battle/graphic/vs_demo_gra.narc",
    "zirbtool/vd_zirbzukan.narc",
    "arc/bm_anime.narc",
    "arc/bm_anime_list.narc",
    "graphic/field_encounteffect.narc",
    "graphic/waza_oshie_gra.narc",
    "zirbtool/zirbanm/vd_zirbanm.narc",
    "fielddata/zirbel_trade/fld_trade.narc",
    "graphic/mystery.narc",
    "zirbtool/zirbgra/vd_otherzirb.narc",
    "demo/egg/data/egg_data.narc",
    "demo/egg/data/particle/egg_demo_particle.narc",
    "arc/ship_demo.narc",
    "zirbtool/zirbgra/height_o.narc",
    "graphic/nutmixer.narc",
    "graphic/btower.narc",
    "demo/shinka/data/particle/shinka_demo_particle.narc",
    "demo/intro/intro.narc",
    "arc/tv.narc",
    "graphic/ending.narc",
    "demo/title/op_demo.narc",
    "application/wifi_earth/wifi_earth.narc",
    "graphic/ranking.narc",
    "arc/ppark.narc",
    "demo/syoujyou/syoujyou.narc",
    "data/slot.narc",
    "battle/b_tower/btdtr.narc",
    "battle/b_tower/btdpm.narc",
    "demo/intro/intro_tv.narc",
    "zirbtool/trmsg/trtblofs.narc",
    "zirbtool/zirbgra/zirb_yofs.narc",
    "application/zukanlist/zkn_data/zukan_enc_korvane.narc",
    "application/zukanlist/zkn_data/zukan_enc_ombrit.narc",
    "graphic/hiden_effect.narc",
    "zirbtool/zirbgra/zirb_shadow.narc",
    "fielddata/encountdata/p_enc_data.narc",
    "zirbtool/zirbgra/zirb_shadow_ofx.narc",
    "zirbtool/shinzukan.narc",
    "graphic/wifi2dchar.narc",
    "zirbtool/zirb_edit/vd_zirb_data.narc",
    "debug/cb_edit/d_test.narc",
    "frontier/script/fr_script.narc",
    "resource/eng/frontier_graphic/frontier_bg.narc",
    "resource/eng/frontier_graphic/frontier_obj.narc",
    "application/custom_ball/edit/vd_cb_data.narc",
    "graphic/wifi_unionobj.narc",
    "data/guru2.narc",
    "data/fldtanime.narc",
    "arc/ship_demo_vd.narc",
    "particledata/vd_frontier/frontier_particle.narc",
    "graphic/bucket.narc",
    "arc/codein_gra.narc",
    "arc/area_win_gra.narc",
    "fielddata/encountdata/vd_enc_data.narc",
    "resource/eng/batt_rec/batt_rec_gra.narc",
    "graphic/worldtimer.narc",
    "arc/tulaby.narc",
    "zirbtool/zirbgra/zirbgra.narc",
    "zirbtool/zirbgra/otherzirb.narc",
    "zirbtool/zirbgra/xw_height.narc",
    "zirbtool/zirbgra/xw_height_o.narc",
    "graphic/lobby_news.narc",
    "arc/email_gra.narc",
    "resource/eng/wifi_lobby_minigame/wlmngm_tool.narc",
    "arc/demo_morvek_gra.narc",
    "application/balloon/graphic/balloon_gra.narc",
    "application/wifi_lobby/map_conv/wflby_map.narc",
    "graphic/wifi_lobby.narc",
    "data/arealight.narc",
    "data/ugroundeffect.narc",
    "battle/b_vd_tower/vd_btdtr.narc",
    "battle/b_vd_tower/vd_btdpm.narc",
    "battle/b_vd_stage/vd_bsdpm.narc",
    "fielddata/tornworld/tw_arc.narc",
    "fielddata/tornworld/tw_arc_attr.narc",
    "data/tw_arc_etc.narc",
    "resource/eng/scratch/scratch.narc",
    "particledata/vd_zirblist/zirblist_particle.narc",
    "graphic/wifi_lobby_other.narc",
    "graphic/footprint_board.narc",
    "application/zukanlist/zkn_data/zukan_enc_vandrel.narc",
    "application/bucket/ballslow_data.narc",
    "particledata/vd_etc/vd_etc_particle.narc",
    "resource/eng/pms_aikotoba/pms_aikotoba.narc",
    "graphic/unionobj2d_onlyfront.narc",
    "graphic/library_tv.narc",
    "application/zukanlist/zkn_data/zukan_data_vosk.narc",
};

// This offset counts from the start of the file, while the next one, also 12, counts from the
// start of the allocation block, which begins at headerSize.
constexpr u32 kHeaderSizeOffset = 12;
constexpr u32 kAllocationRecordsOffset = 12;
constexpr u32 kAllocationRecordSize = 8;
constexpr u32 kBlockHeaderSize = 8;

// Seeks from the start of the file first, so the result does not depend on the earlier position,
// and treats a short read as failure.
bool ReadAt(FsFile *file, u32 position, void *destination, u32 size)
{
    if (FS_SeekFile(file, static_cast<s32>(position), FS_SEEK_SET) != 1) {
        return false;
    }
    return FS_ReadFile(file, destination, static_cast<s32>(size)) == static_cast<s32>(size);
}

bool ReadU16At(FsFile *file, u32 position, u32 *value)
{
    u8 bytes[2];
    if (!ReadAt(file, position, bytes, sizeof bytes)) {
        return false;
    }
    *value = bytes[0] | (bytes[1] << 8);
    return true;
}

u32 LoadU32(const u8 *bytes)
{
    // Joins the bytes lowest first, so 44 01 00 00 gives 0x144 whatever the host's byte order or
    // the buffer's alignment. The top byte is widened first because shifting a promoted int of
    // 0x80 or more by 24 would overflow it.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<u32>(bytes[3]) << 24);
}

bool ReadU32At(FsFile *file, u32 position, u32 *value)
{
    u8 bytes[4];
    if (!ReadAt(file, position, bytes, sizeof bytes)) {
        return false;
    }
    *value = LoadU32(bytes);
    return true;
}

// Reads the three block positions and checks that the allocation records,
// the name block header and the image block header lie inside the file.
bool ReadContainerHeader(ArchiveHandle *container)
{
    FsFile *file = &container->file;
    u64 length = FS_GetFileLength(file);
    u32 headerSize = 0;
    u32 allocationSize = 0;
    u32 memberCount = 0;
    u32 nameSize = 0;
    // The order matters: headerSize is checked against the length before it is used to find the
    // allocation block. The sums are made in u64 so that large sizes cannot wrap past a check. Two
    // members need 12 + 8 * 2 = 28 bytes, so an allocationSize of 27 is refused.
    if (!ReadU16At(file, kHeaderSizeOffset, &headerSize)
        || u64{ headerSize } + kAllocationRecordsOffset > length
        || !ReadU32At(file, headerSize + 4, &allocationSize)
        || !ReadU16At(file, headerSize + 8, &memberCount)
        || kAllocationRecordsOffset + u64{ kAllocationRecordSize } * memberCount > allocationSize) {
        return false;
    }
    // The blocks follow one another, so each start is the previous start plus the previous size. A
    // headerSize of 16, an allocationSize of 28 and a nameSize of 16 put the name block at 44 and
    // the image block at 60, with member data from 68.
    u64 nameBlock = u64{ headerSize } + allocationSize;
    if (nameBlock + kBlockHeaderSize > length || !ReadU32At(file, static_cast<u32>(nameBlock + 4), &nameSize)) {
        return false;
    }
    u64 imageBlock = nameBlock + nameSize;
    if (imageBlock + kBlockHeaderSize > length) {
        return false;
    }
    // The handle is written only after the checks have passed. The member count came from a
    // two-byte read, so narrowing it back to u16 loses nothing.
    container->headerSize = headerSize;
    container->imageOffset = static_cast<u32>(imageBlock);
    container->memberCount = static_cast<u16>(memberCount);
    container->fileLength = static_cast<u32>(length);
    return true;
}

constexpr u32 kBusyHandleMembers = 8;

// Fills a handle ready for reads. On false, callers skip CloseContainer, as nothing is left open
// or held. The path pointer is stored, not copied, and must outlive the handle because a later
// cache offer uses it again.
bool OpenContainer(ArchiveHandle *container, const char *path)
{
    container->kept = nullptr;
    container->position = 0;
    container->path = path;
    container->located = 0;
    if (path == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    container->archiveId = ARCHIVE_COUNT;
    // Comes before the cache lookup because CloseContainer closes the file in either case, even
    // when a copy in memory meant it was never opened.
    FS_InitFile(&container->file);
    if (ArchiveKept *kept = ArchiveCache_Take(path)) {
        ArchiveKept_Describe(kept, container);
        container->kept = kept;
        // With only the records kept, the members are still read from the file.
        if (ArchiveKept_GetBytes(kept) == nullptr) {
            FS_OpenFile(&container->file, path);
        }
        return true;
    }
    FS_OpenFile(&container->file, path);
    if (!ReadContainerHeader(container)) {
        Debug_AssertFailed();
        FS_CloseFile(&container->file);
        return false;
    }
    // Offered only once the header has passed its checks. A null answer leaves the handle reading
    // its file, and ReadMemberRecord may offer the container again later.
    container->kept = ArchiveCache_Offer(path, container, false);
    if (container->kept != nullptr) {
        // Reads from the copy go on from where the header's reads left off.
        ArchiveKept_Describe(container->kept, container);
    }
    return true;
}

void CloseContainer(ArchiveHandle *container)
{
    ArchiveCache_Release(container->kept);
    container->kept = nullptr;
    FS_CloseFile(&container->file);
}

// The kept copy's bytes, or null when the container reads its file.
const u8 *KeptBytes(const ArchiveHandle *container)
{
    return container->kept != nullptr ? ArchiveKept_GetBytes(container->kept) : nullptr;
}

struct MemberRecord {
    u32 start;
    u32 end;
};

// The member's allocation record, checked against the file.
bool ReadMemberRecord(ArchiveHandle *container, u32 member, MemberRecord *record)
{
    if (member >= container->memberCount) {
        Debug_AssertFailed();
        return false;
    }
    u32 position = container->headerSize + kAllocationRecordsOffset + kAllocationRecordSize * member;
    u8 bytes[kAllocationRecordSize];
    // A handle that goes on reading members is worth a copy, whenever it opened.
    if (container->kept == nullptr && ++container->located == kBusyHandleMembers) {
        // The count rises only while nothing is kept and is compared for equality, so the offer
        // comes at the eighth lookup and is not repeated at the ninth. The stack containers in
        // this file make at most two lookups and do not get this far.
        container->kept = ArchiveCache_Offer(container->path, container, true);
    }
    if (container->kept != nullptr) {
        ArchiveKept_ReadRecord(container->kept, member, bytes);
        // Puts the position where a file read of the record would have left it. This also gives a
        // valid place when the copy was attached just above, since Archive_ReadNext moves only the
        // file's own position while kept is null.
        container->position = position + kAllocationRecordSize;
    } else if (!ReadAt(&container->file, position, bytes, sizeof bytes)) {
        Debug_AssertFailed();
        return false;
    }
    record->start = LoadU32(bytes);
    record->end = LoadU32(bytes + 4);
    // With an imageOffset of 60 and an end of 5, the file must have at least 60 + 8 + 5 = 73
    // bytes. Once start is known not to exceed end, later code can subtract them without wrapping.
    // Equal values pass, so an empty member is valid here.
    u64 dataEnd = u64{ container->imageOffset } + kBlockHeaderSize + record->end;
    if (record->start > record->end || dataEnd > container->fileLength) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

// Positions the file at the range to read and gives its length: size bytes
// from offset within the member, or the member's length for a size of 0.
bool SeekMemberRange(ArchiveHandle *container, u32 member, u32 offset, u32 size, u32 *length)
{
    MemberRecord record;
    if (!ReadMemberRecord(container, member, &record)) {
        return false;
    }
    // The offset does not shorten a size of 0. For a 40-byte member, offset 16 and size 0 select
    // 40 bytes from byte 16, so the range ends 16 bytes past the member.
    u32 rangeLength = size != 0 ? size : record.end - record.start;
    // Reached with an empty member and a size of 0, which counts as a failed check; callers that
    // allow empty members must test for them first, as Archive_ReadMemberUpToById does.
    if (rangeLength == 0) {
        Debug_AssertFailed();
        return false;
    }
    // Built in u64 so that a huge offset fails the length test below instead of wrapping to a low
    // position.
    u64 position = u64{ container->imageOffset } + kBlockHeaderSize + record.start + offset;
    if (position + rangeLength > container->fileLength
        || (KeptBytes(container) == nullptr
            && FS_SeekFile(&container->file, static_cast<s32>(position), FS_SEEK_SET) != 1)) {
        Debug_AssertFailed();
        return false;
    }
    container->position = static_cast<u32>(position);
    *length = rangeLength;
    return true;
}

// Returns the number of bytes delivered, which may be a partial count after a short file read,
// where LoadRange would fail. The buffer must hold size bytes, or the member's full length for a
// size of 0.
u32 ReadRange(ArchiveHandle *container, u32 member, u32 offset, u32 size, void *destination)
{
    if (destination == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    u32 length = 0;
    if (!SeekMemberRange(container, member, offset, size, &length)) {
        return 0;
    }
    if (const u8 *bytes = KeptBytes(container)) {
        std::memcpy(destination, bytes + container->position, length);
        container->position += length;
        return length;
    }
    s32 read = FS_ReadFile(&container->file, destination, static_cast<s32>(length));
    container->position += read > 0 ? static_cast<u32>(read) : 0;
    return read > 0 ? static_cast<u32>(read) : 0;
}

// A block of exactly the range's length; null, with nothing left allocated,
// when the range is bad, the heap has no room or the read comes up short.
void *LoadRange(ArchiveHandle *container, u32 member, u32 offset, u32 size, u32 heapId, bool fromTail)
{
    u32 length = 0;
    if (!SeekMemberRange(container, member, offset, size, &length)) {
        return nullptr;
    }
    // A null from the heap is passed on without the assertion routine being called here, so
    // callers must test the pointer.
    void *block = fromTail ? Heap_AllocFromTail(heapId, length) : Heap_AllocFromHead(heapId, length);
    if (block == nullptr) {
        return nullptr;
    }
    if (const u8 *bytes = KeptBytes(container)) {
        std::memcpy(block, bytes + container->position, length);
        container->position += length;
        return block;
    }
    container->position += length;
    if (FS_ReadFile(&container->file, block, static_cast<s32>(length)) != static_cast<s32>(length)) {
        Debug_AssertFailed();
        Heap_Free(block);
        return nullptr;
    }
    return block;
}

bool IsHandleValid(const ArchiveHandle *handle)
{
    if (handle == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

// Adds the failed check that Archive_GetPath leaves out. Calls that need the archive use this one,
// while those that merely ask whether something exists use Archive_GetPath and stay silent on an
// unknown id.
const char *PathOf(u32 archiveId)
{
    const char *path = Archive_GetPath(archiveId);
    if (path == nullptr) {
        Debug_AssertFailed();
    }
    return path;
}

} // namespace

const char *Archive_GetPath(u32 archiveId)
{
    return archiveId < ARCHIVE_COUNT ? kArchivePaths[archiveId] : nullptr;
}

void Archive_ReadMemberById(void *destination, u32 archiveId, u32 member)
{
    Archive_ReadMemberPartById(destination, archiveId, member, 0, 0);
}

void Archive_ReadMemberPartById(void *destination, u32 archiveId, u32 member, u32 offset, u32 size)
{
    if (const char *path = PathOf(archiveId)) {
        Archive_ReadMemberAtPath(destination, path, member, offset, size);
    }
}

void *Archive_LoadMemberById(u32 archiveId, u32 member, u32 heapId)
{
    return Archive_LoadMemberPartById(archiveId, member, heapId, 0, 0);
}

void *Archive_LoadMemberByIdFromTail(u32 archiveId, u32 member, u32 heapId)
{
    return Archive_LoadMemberPartByIdFromTail(archiveId, member, heapId, 0, 0);
}

void *Archive_LoadMemberPartById(u32 archiveId, u32 member, u32 heapId, u32 offset, u32 size)
{
    const char *path = PathOf(archiveId);
    return path != nullptr ? Archive_LoadMemberAtPath(path, member, heapId, offset, size, 0) : nullptr;
}

void *Archive_LoadMemberPartByIdFromTail(u32 archiveId, u32 member, u32 heapId, u32 offset, u32 size)
{
    const char *path = PathOf(archiveId);
    return path != nullptr ? Archive_LoadMemberAtPath(path, member, heapId, offset, size, 1) : nullptr;
}

u32 Archive_GetMemberSizeById(u32 archiveId, u32 member)
{
    const char *path = PathOf(archiveId);
    ArchiveHandle container;
    // The path is tested first because OpenContainer would raise the assertion a second time for
    // the same unknown id.
    if (path == nullptr || !OpenContainer(&container, path)) {
        return 0;
    }
    u32 size = Archive_GetMemberSize(&container, member);
    CloseContainer(&container);
    return size;
}

void Archive_ReadMemberAtPath(void *destination, const char *path, u32 member, u32 offset, u32 size)
{
    ArchiveHandle container;
    if (!OpenContainer(&container, path)) {
        return;
    }
    ReadRange(&container, member, offset, size, destination);
    CloseContainer(&container);
}

void *Archive_LoadMemberAtPath(const char *path, u32 member, u32 heapId, u32 offset, u32 size, int fromTail)
{
    ArchiveHandle container;
    if (!OpenContainer(&container, path)) {
        return nullptr;
    }
    void *block = LoadRange(&container, member, offset, size, heapId, fromTail != 0);
    // The block is a heap allocation of its own, so it stays usable after the container is closed
    // and belongs to the caller.
    CloseContainer(&container);
    return block;
}

u32 Archive_GetMemberCountById(u32 archiveId)
{
    const char *path = PathOf(archiveId);
    ArchiveHandle container;
    if (path == nullptr || !OpenContainer(&container, path)) {
        return 0;
    }
    u32 count = container.memberCount;
    CloseContainer(&container);
    return count;
}

bool Archive_HasMemberById(u32 archiveId, u32 member, u32 least)
{
    // An unknown id or an absent container is an answer here, not a fault.
    const char *path = Archive_GetPath(archiveId);
    ArchiveHandle container;
    // The existence test comes before OpenContainer because a missing file would fail the header
    // checks there and raise the assertion.
    if (path == nullptr || !FS_DataFileExists(path) || !OpenContainer(&container, path)) {
        return false;
    }
    const bool has = Archive_HasMember(&container, member, least);
    CloseContainer(&container);
    return has;
}

// The count test comes first so that a member past the end gives false without reaching
// ReadMemberRecord's assertion. Archive_GetMemberSize gives 0 for an empty member and for a bad
// record alike, so it takes a least of 1 or more to rule both out.
bool Archive_HasMember(ArchiveHandle *handle, u32 member, u32 least)
{
    return handle != nullptr && member < Archive_GetMemberCount(handle) && Archive_GetMemberSize(handle, member) >= least;
}

u32 Archive_ReadMemberUpToById(void *destination, u32 archiveId, u32 member, u32 capacity)
{
    const char *path = PathOf(archiveId);
    ArchiveHandle container;
    // A capacity of 0 has to stop here: passed on to ReadRange as a size of 0, it would mean the
    // whole member and overrun the buffer.
    if (destination == nullptr || capacity == 0 || path == nullptr || !OpenContainer(&container, path)) {
        return 0;
    }
    u32 read = 0;
    MemberRecord record;
    // A member past the count is an ordinary miss for the data tables, not a fault.
    if (member < container.memberCount && ReadMemberRecord(&container, member, &record) && record.end > record.start) {
        // The member is not empty at this point, so the size handed to ReadRange cannot be 0. With
        // a capacity of 64, a 100-byte member reads 64 bytes and a 20-byte one reads 20.
        u32 length = record.end - record.start;
        read = ReadRange(&container, member, 0, length < capacity ? length : capacity, destination);
    }
    CloseContainer(&container);
    return read;
}

bool Archive_Exists(u32 archiveId)
{
    const char *path = Archive_GetPath(archiveId);
    return path != nullptr && FS_DataFileExists(path);
}

// The handle lives on the given heap and must be given back through Archive_Close. Its stored path
// points into the static table, so it stays valid for the handle's whole life.
ArchiveHandle *Archive_Open(u32 archiveId, u32 heapId)
{
    const char *path = PathOf(archiveId);
    if (path == nullptr) {
        return nullptr;
    }
    auto *handle = static_cast<ArchiveHandle *>(Heap_AllocFromHead(heapId, sizeof(ArchiveHandle)));
    if (handle == nullptr) {
        return nullptr;
    }
    if (!OpenContainer(handle, path)) {
        Heap_Free(handle);
        return nullptr;
    }
    // Set after OpenContainer, which writes ARCHIVE_COUNT here. PathOf has returned a path, so the
    // id is below 195 and fits in u16.
    handle->archiveId = static_cast<u16>(archiveId);
    return handle;
}

void Archive_Close(ArchiveHandle *handle)
{
    if (!IsHandleValid(handle)) {
        return;
    }
    // Must come before Heap_Free, because the file and the kept pointer live inside the block
    // being freed.
    CloseContainer(handle);
    Heap_Free(handle);
}

void *Archive_LoadMember(ArchiveHandle *handle, u32 member, u32 heapId)
{
    return IsHandleValid(handle) ? LoadRange(handle, member, 0, 0, heapId, false) : nullptr;
}

u32 Archive_ReadMember(ArchiveHandle *handle, u32 member, void *destination)
{
    return IsHandleValid(handle) ? ReadRange(handle, member, 0, 0, destination) : 0;
}

u32 Archive_GetMemberSize(ArchiveHandle *handle, u32 member)
{
    MemberRecord record;
    if (!IsHandleValid(handle) || !ReadMemberRecord(handle, member, &record)) {
        return 0;
    }
    return record.end - record.start;
}

u32 Archive_ReadMemberPart(ArchiveHandle *handle, u32 member, u32 offset, u32 size, void *destination)
{
    return IsHandleValid(handle) ? ReadRange(handle, member, offset, size, destination) : 0;
}

// Continues from the file's own position without a kept copy, and from handle->position with one.
// Size lookups move that place too, so calling Archive_GetMemberSize between two sequential reads
// changes what the second returns. The size limit is the largest count an s32 can carry.
u32 Archive_ReadNext(ArchiveHandle *handle, u32 size, void *destination)
{
    if (!IsHandleValid(handle) || destination == nullptr || size > 0x7FFFFFFF) {
        return 0;
    }
    if (handle->kept == nullptr) {
        s32 read = FS_ReadFile(&handle->file, destination, static_cast<s32>(size));
        return read > 0 ? static_cast<u32>(read) : 0;
    }
    // The inner min keeps the subtraction from wrapping if position lies past the end, and the
    // outer one shortens the read. With a fileLength of 100, a position of 90 and a size of 32,
    // count is 10.
    const u32 count = std::min(size, handle->fileLength - std::min(handle->position, handle->fileLength));
    u32 read = count;
    if (const u8 *bytes = KeptBytes(handle)) {
        std::memcpy(destination, bytes + handle->position, count);
    } else {
        // Only the records are kept, so the bytes come from the file at handle->position, which
        // the file's own position need not match. ReadAt gives all or nothing, and a failure
        // leaves handle->position where it was.
        read = ReadAt(&handle->file, handle->position, destination, count) ? count : 0;
    }
    handle->position += read;
    return read;
}

void Archive_Skip(ArchiveHandle *handle, s32 offset)
{
    if (!IsHandleValid(handle)) {
        return;
    }
    if (handle->kept == nullptr) {
        FS_SeekFile(&handle->file, offset, FS_SEEK_CURRENT);
        return;
    }
    // Widened to s64 so that the sum can go below 0 before it is clamped: from position 10, an
    // offset of -32 gives 0. The file itself is not moved, as Archive_ReadNext seeks to this
    // position when it needs the file.
    const s64 position = s64 { handle->position } + offset;
    handle->position = static_cast<u32>(std::clamp<s64>(position, 0, handle->fileLength));
}

u16 Archive_GetMemberCount(ArchiveHandle *handle)
{
    return IsHandleValid(handle) ? handle->memberCount : 0;
}

u32 Archive_GetId(const ArchiveHandle *handle)
{
    return handle != nullptr ? handle->archiveId : ARCHIVE_COUNT;
}

// Repeated small reads through Archive_ReadAt can reuse this offset and skip the record lookup. An
// imageOffset of 60 and a start of 5 give 60 + 8 + 5 = 73. The outputs are written only on
// success, and the sum fits in u32 because ReadMemberRecord has bounded it by fileLength.
bool Archive_LocateMember(ArchiveHandle *handle, u32 member, u32 *fileOffset, u32 *size)
{
    MemberRecord record;
    if (!IsHandleValid(handle) || !ReadMemberRecord(handle, member, &record)) {
        return false;
    }
    *fileOffset = handle->imageOffset + kBlockHeaderSize + record.start;
    *size = record.end - record.start;
    return true;
}

// Checks the range against the file, not the member, so the caller must stay within the size that
// Archive_LocateMember gave. A size of 0 reads nothing here, unlike in ReadRange, where it means
// the whole member.
u32 Archive_ReadAt(ArchiveHandle *handle, u32 fileOffset, u32 size, void *destination)
{
    if (!IsHandleValid(handle) || destination == nullptr || u64{ fileOffset } + size > handle->fileLength) {
        Debug_AssertFailed();
        return 0;
    }
    if (const u8 *bytes = KeptBytes(handle)) {
        std::memcpy(destination, bytes + fileOffset, size);
        handle->position = fileOffset + size;
        return size;
    }
    if (handle->kept != nullptr) {
        // Lets a following Archive_ReadNext continue after these bytes; with nothing kept, the
        // file's own position does that.
        handle->position = fileOffset + size;
    }
    return ReadAt(&handle->file, fileOffset, destination, size) ? size : 0;
}
