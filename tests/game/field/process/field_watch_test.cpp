#include "game/field/process/field_watch.h"

#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"

#include <gtest/gtest.h>

namespace {

// Without a map, or a map without a watch on its lower screen, the field's
// notices go nowhere and change nothing.
TEST(FieldWatch, NoticesWithoutADeviceAreDropped)
{
    FieldSystem field {};
    for (u32 event : { 0u, 1u, 4u, 5u }) {
        FieldSystem_NotifyWatch(&field, event, 1);
    }
    FieldMapContext context {};
    field.mapContext = &context;
    for (u32 event : { 0u, 1u, 4u, 5u }) {
        FieldSystem_NotifyWatch(&field, event, 0);
    }
    EXPECT_EQ(context.bottomScreenDevice, nullptr);
    EXPECT_EQ(field.mapContext, &context);
}

} // namespace
