#pragma once
// Records every geometry command record posted to the renderer while it
// lives (through the renderer's observer), as type and parameter words,
// so that tests read what a poster sent. Header-only: the test program
// links the host layer.
#include "sim/g3/sim_geometry_command.h"
#include "zul/types.h"

#include <vector>

namespace test {

struct PostedCommand {
    u32 type;
    u32 words[16];  // the parameter words from offset 8
    std::vector<u32> list;  // a type-46 record's list words
};

class GeometryRecorder {
public:
    GeometryRecorder() { SIM_SetGeometryObserver(Record, this); }
    ~GeometryRecorder() { SIM_SetGeometryObserver(nullptr, nullptr); }
    GeometryRecorder(const GeometryRecorder &) = delete;
    GeometryRecorder &operator=(const GeometryRecorder &) = delete;

    const std::vector<PostedCommand> &Commands() const { return commands_; }
    void Clear() { commands_.clear(); }
    // The commands of one type, in order.
    std::vector<PostedCommand> OfType(u32 type) const
    {
        std::vector<PostedCommand> out;
        for (const PostedCommand &c : commands_) {
            if (c.type == type) {
                out.push_back(c);
            }
        }
        return out;
    }
    std::vector<u32> Types() const
    {
        std::vector<u32> out;
        for (const PostedCommand &c : commands_) {
            out.push_back(c.type);
        }
        return out;
    }

private:
    static void Record(const GeometryCommand *record, void *self)
    {
        PostedCommand c {};
        c.type = record->type;
        for (u32 i = 0; i < 16; ++i) {
            c.words[i] = GeometryCommand_Read32(record, GEOMETRY_PARAMS_OFFSET + 4 * i);
        }
        if (record->type == GEOMETRY_COMMAND_LIST && GeometryCommand_GetList(record) != nullptr) {
            const auto *list = static_cast<const u32 *>(GeometryCommand_GetList(record));
            c.list.assign(list, list + record->listLength / 4);
        }
        static_cast<GeometryRecorder *>(self)->commands_.push_back(c);
    }

    std::vector<PostedCommand> commands_;
};

} // namespace test
