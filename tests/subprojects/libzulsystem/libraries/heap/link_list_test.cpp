/*
 * Tests a doubly linked list whose links sit inside the members themselves. The list is told the
 * byte offset of the link within a member, so its functions take and return pointers to whole
 * items. Two helpers collect the values from either end; comparing both directions catches a link
 * that was updated on one side only.
 */
#include "heap/link_list.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

struct Item {
    int value;
    ListLink link;
};

std::vector<int> Values(const LinkList &list)
{
    std::vector<int> values;
    // A null item asks for the first member, and null comes back after the last, so an empty list
    // gives an empty vector.
    for (auto *item = static_cast<Item *>(LinkList_GetNext(&list, nullptr)); item != nullptr;
         item = static_cast<Item *>(LinkList_GetNext(&list, item))) {
        values.push_back(item->value);
    }
    return values;
}

std::vector<int> ValuesBackwards(const LinkList &list)
{
    std::vector<int> values;
    // The same walk from the tail; here null asks for the last member.
    for (auto *item = static_cast<Item *>(LinkList_GetPrev(&list, nullptr)); item != nullptr;
         item = static_cast<Item *>(LinkList_GetPrev(&list, item))) {
        values.push_back(item->value);
    }
    return values;
}

struct LinkListTest : testing::Test {
    LinkList list;
    Item items[5] = { { 0, {} }, { 1, {} }, { 2, {} }, { 3, {} }, { 4, {} } };
    // The offset must be that of the link member; with another one the list would write over other
    // fields of the item.
    void SetUp() override { LinkList_Init(&list, offsetof(Item, link)); }
};

TEST_F(LinkListTest, EmptyListHasNoMembers)
{
    EXPECT_EQ(LinkList_GetNth(&list, 0), nullptr);
    EXPECT_EQ(LinkList_GetNext(&list, nullptr), nullptr);
    EXPECT_EQ(LinkList_GetPrev(&list, nullptr), nullptr);
    EXPECT_EQ(list.count, 0);
}

TEST_F(LinkListTest, InsertPlacesMembersEverywhere)
{
    // A null position means the end of the list.
    LinkList_Insert(&list, nullptr, &items[2]); // append to empty
    LinkList_Prepend(&list, &items[0]);
    LinkList_Append(&list, &items[4]);
    // The new member goes in front of the given one: 0 2 4 becomes 0 1 2 4, and the next call puts
    // 3 before 4.
    LinkList_Insert(&list, &items[2], &items[1]);
    LinkList_Insert(&list, &items[4], &items[3]);
    EXPECT_EQ(Values(list), (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(ValuesBackwards(list), (std::vector<int> { 4, 3, 2, 1, 0 }));
    EXPECT_EQ(list.count, 5);
    EXPECT_EQ(LinkList_GetNth(&list, 0), &items[0]);
    EXPECT_EQ(LinkList_GetNth(&list, 4), &items[4]);
    // Positions count from 0, so with five members 4 is the last valid one.
    EXPECT_EQ(LinkList_GetNth(&list, 5), nullptr);
}

TEST_F(LinkListTest, RemoveRelinksAndClearsTheLink)
{
    for (Item &item : items) {
        LinkList_Append(&list, &item);
    }
    // First, last and middle member in turn: the first two change the list's head and tail, the
    // third only its neighbours.
    LinkList_Remove(&list, &items[0]);
    LinkList_Remove(&list, &items[4]);
    LinkList_Remove(&list, &items[2]);
    EXPECT_EQ(Values(list), (std::vector<int> { 1, 3 }));
    EXPECT_EQ(ValuesBackwards(list), (std::vector<int> { 3, 1 }));
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(items[2].link.previous, nullptr);
    EXPECT_EQ(items[2].link.next, nullptr);
    // Now 1 is the head of a list of two, and after it 3 is both head and tail, which must leave
    // both pointers null.
    LinkList_Remove(&list, &items[1]);
    LinkList_Remove(&list, &items[3]);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    // A removed item can be linked in again, and prepending to an emptied list has to set both
    // ends.
    LinkList_Prepend(&list, &items[2]);
    EXPECT_EQ(Values(list), (std::vector<int> { 2 }));
}

} // namespace
