/*
 * Looks up entries of a packed resource dictionary by index or by fixed-size name. All parts are
 * reached by byte offsets from the dictionary's start, so it must stay in one piece in memory. A
 * name is first resolved to an index, by linear scan or tree walk depending on the count, and the
 * index then leads to the data.
 */
#include "model_file/model_file.h"

#include <cstring>

namespace {

const u8 *Bytes(const ResourceDict *dict)
{
    return reinterpret_cast<const u8 *>(dict);
}

const ResourceDictNode *Node(const ResourceDict *dict, u32 index)
{
    // Nodes are 4 bytes each and follow an 8-byte header, so node 3 starts at byte 20.
    return reinterpret_cast<const ResourceDictNode *>(Bytes(dict) + 8 + 4 * index);
}

const ResourceDictEntries *Entries(const ResourceDict *dict)
{
    return reinterpret_cast<const ResourceDictEntries *>(Bytes(dict) + dict->entryOffset);
}

u32 NameBit(const ResourceName *name, u32 k)
{
    // Bits count from the lowest bit of word 0: k = 37 reads bit 5 of word 1.
    return (name->words[(k / 32) & 3] >> (k % 32)) & 1;
}

bool SameName(const ResourceDict *dict, u32 i, const ResourceName *name)
{
    return std::memcmp(ResourceDict_GetName(dict, i), name, RESOURCE_NAME_SIZE) == 0;
}

// The PATRICIA walk: reference bits fall on the way down, and a link back
// up (to a node whose bit is not below the current one) ends it.
s32 FindInTree(const ResourceDict *dict, const ResourceName *name)
{
    const ResourceDictNode *p = Node(dict, 0);
    if (p->left == 0) {
        return -1;
    }
    const ResourceDictNode *x = Node(dict, p->left);
    while (x->referenceBit < p->referenceBit) {
        p = x;
        x = Node(dict, NameBit(name, x->referenceBit) != 0 ? x->right : x->left);
    }
    // The walk tests only the bits named by the nodes it passes, so a name not in the dictionary
    // also ends at some entry. The full compare rejects it.
    return SameName(dict, x->entryIndex, name) ? x->entryIndex : -1;
}

} // namespace

void *ResourceDict_GetData(const ResourceDict *dict, u32 i)
{
    if (dict == nullptr || i >= dict->count) {
        return nullptr;
    }
    const ResourceDictEntries *entries = Entries(dict);
    // Data starts 4 bytes into the entries block: with unitSize 8, item 2 is at byte 20 of it.
    return const_cast<u8 *>(reinterpret_cast<const u8 *>(entries) + 4 + static_cast<u32>(entries->unitSize) * i);
}

const ResourceName *ResourceDict_GetName(const ResourceDict *dict, u32 i)
{
    if (dict == nullptr || i >= dict->count) {
        return nullptr;
    }
    const ResourceDictEntries *entries = Entries(dict);
    return reinterpret_cast<const ResourceName *>(
        reinterpret_cast<const u8 *>(entries) + entries->nameOffset + RESOURCE_NAME_SIZE * i);
}

s32 ResourceDict_FindIndexByName(const ResourceDict *dict, const ResourceName *name)
{
    if (dict == nullptr || name == nullptr) {
        return -1;
    }
    // Small dictionaries are scanned without using the tree; if names repeat, the lowest index
    // wins.
    if (dict->count <= RESOURCE_DICT_LINEAR_MAX) {
        for (u32 i = 0; i < dict->count; ++i) {
            if (SameName(dict, i, name)) {
                return static_cast<s32>(i);
            }
        }
        return -1;
    }
    return FindInTree(dict, name);
}

void *ResourceDict_FindByName(const ResourceDict *dict, const ResourceName *name)
{
    s32 index = ResourceDict_FindIndexByName(dict, name);
    return index < 0 ? nullptr : ResourceDict_GetData(dict, static_cast<u32>(index));
}

ResourceName ResourceName_Make(const char *text)
{
    // Zero fill matters because names are compared over their full size, padding included. Longer
    // text is cut to RESOURCE_NAME_SIZE and then has no terminator.
    ResourceName name {};
    if (text != nullptr) {
        std::memcpy(name.words, text, strnlen(text, RESOURCE_NAME_SIZE));
    }
    return name;
}
