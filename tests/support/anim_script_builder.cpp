/*
 * Scripts grow as a flat list of 32-bit words, with opcode names turned into numbers as they are
 * added. Labels and offset words are only noted by position on the way, and the distances are
 * filled in when Assembled runs, so a branch may name a label that is placed later. Bytes goes
 * through Assembled and splits the words into bytes, which WriteAnimScripts then stores as archive
 * members.
 */
#include "support/anim_script_builder.h"

#include "game/system/files/archive.h"
#include "support/creature_picture_builder.h"

#include <cstdio>
#include <cstdlib>

namespace test {

namespace {

const std::map<std::string, u32> kOpcodes = {
    { "wait", 0 }, { "wait_effects", 1 }, { "loop", 2 }, { "loop_end", 3 }, { "end", 4 }, { "sound", 5 },
    { "sub_blend", 8 }, { "reset_blend", 9 }, { "call", 10 }, { "return", 11 }, { "set_arg", 12 },
    { "branch_variant_bit", 13 }, { "branch_variant", 14 }, { "jump", 15 }, { "change_bg", 16 },
    { "sound_pan", 22 }, { "pan_all", 23 }, { "pan_sweep", 24 }, { "repeat_sound", 25 }, { "delay_sound", 26 },
    { "wait_sounds", 29 }, { "branch_arg", 30 }, { "branch_flag", 33 }, { "pan_sweep_fixed", 35 },
    { "pan_sweep_mirrored", 36 }, { "stop_sound", 44 }, { "effect", 45 }, { "emitter", 46 }, { "wait_emitters", 50 },
    { "own_manager", 56 }, { "branch_side", 64 }, { "cry", 65 }, { "wait_cry", 66 }, { "clear_args", 67 },
    { "branch_condition", 70 }, { "branch_contest", 71 }, { "branch_same_side", 72 }, { "sprite_manager", 73 },
    { "sprite_effect", 78 }, { "debug_pause", 84 },
    { "emitter_slot", 47 }, { "emitter_across", 48 }, { "emitter_alongside", 49 }, { "load_particles", 51 },
    { "load_debug_particles", 52 }, { "free_particles", 53 }, { "particle_projection", 62 }, { "particle_flip", 63 },
    { "picture_change", 68 }, { "picture_restore", 69 },
    { "own_graphics", 57 }, { "own_sprite", 58 }, { "free_own_manager", 59 }, { "delete_own_sprite", 60 },
    { "stop_follow", 61 }, { "sprite_chars", 74 }, { "sprite_palette", 75 }, { "sprite_cells", 76 },
    { "sprite_anims", 77 }, { "script_sprite", 79 }, { "free_sprite_manager", 80 }, { "show_own_sprite", 81 },
    { "update_own_sprite", 82 }, { "stop_own_update", 83 },
    { "change_scroll", 17 }, { "change_bg_back", 18 }, { "wait_new_bg", 19 }, { "wait_bg_change", 20 },
    { "load_bg_set", 21 }, { "change_bg_by_side", 34 }, { "picture_bg", 31 }, { "clear_picture_bg", 32 },
};

} // namespace

u32 AnimOpcode(const std::string &name)
{
    auto it = kOpcodes.find(name);
    if (it == kOpcodes.end()) {
        std::fprintf(stderr, "unknown animation opcode %s\n", name.c_str());
        std::abort();
    }
    return it->second;
}

// The operands are appended as given and their number is not checked against the opcode, so a
// wrong count shifts the meaning of the words after it.
AnimScript &AnimScript::Op(const std::string &name, std::initializer_list<u32> operands)
{
    words_.push_back(AnimOpcode(name));
    words_.insert(words_.end(), operands);
    return *this;
}

AnimScript &AnimScript::Word(u32 word)
{
    words_.push_back(word);
    return *this;
}

AnimScript &AnimScript::Words(std::initializer_list<u32> words)
{
    words_.insert(words_.end(), words);
    return *this;
}

AnimScript &AnimScript::Label(const std::string &name)
{
    // The label holds the index of the word added next, so one placed at the very end points just
    // past the script. Using a name twice moves the label for every offset that refers to it,
    // including earlier ones.
    labels_[name] = static_cast<u32>(words_.size());
    return *this;
}

AnimScript &AnimScript::Offset(const std::string &label)
{
    // The position is taken before the zero is pushed, so it names the placeholder word itself,
    // which Assembled later overwrites.
    offsets_.emplace_back(static_cast<u32>(words_.size()), label);
    words_.push_back(0);
    return *this;
}

AnimScript &AnimScript::Effect(u32 id, std::initializer_list<u32> args)
{
    words_.push_back(AnimOpcode("effect"));
    words_.push_back(id);
    // The count comes from the list, so it cannot disagree with the arguments: effect 40 with 264
    // and 1 becomes 45, 40, 2, 264, 1.
    words_.push_back(static_cast<u32>(args.size()));
    words_.insert(words_.end(), args);
    return *this;
}

std::vector<u32> AnimScript::Assembled() const
{
    // Patching a copy leaves the zeros in words_, so a script can be extended and assembled again.
    std::vector<u32> words = words_;
    for (const auto &[at, label] : offsets_) {
        auto it = labels_.find(label);
        if (it == labels_.end()) {
            std::fprintf(stderr, "unknown animation label %s\n", label.c_str());
            std::abort();
        }
        // Distances count in words from the offset word. A label at 14 seen from word 10 gives 4;
        // one at 2 wraps to 0xFFFFFFF8, which is -8 when read as signed.
        words[at] = it->second - at;
    }
    return words;
}

std::vector<u8> AnimScript::Bytes() const
{
    std::vector<u8> bytes;
    for (u32 word : Assembled()) {
        for (u32 i = 0; i < 4; i++) {
            // Lowest byte first: opcode 45 becomes 2D 00 00 00.
            bytes.push_back(static_cast<u8>(word >> (8 * i)));
        }
    }
    return bytes;
}

void WriteAnimScripts(u32 archive, const std::map<u32, std::vector<u8>> &members)
{
    WriteArchiveMembers(Archive_GetPath(archive), members);
}

std::vector<u8> FixtureMoveAnimScript()
{
    // There are no labels here, so the 24 words go out unchanged as 96 bytes.
    AnimScript script;
    script.Op("sound", { 1 })
        .Effect(74, { 1 })
        .Effect(40, { 264, 1 })
        .Op("wait", { 20 })
        .Effect(74, { 0 })
        .Effect(40, { 264, 0 })
        .Op("wait_effects")
        .Op("end");
    return script.Bytes();
}

} // namespace test
