#pragma once
// A studio photo as it travels to and from the data station: a 96-byte
// little-endian form; bytes 92-93 are left for the sender's check value.
// It stands in for the dress-up subsystem's own form, which replaces it:
// here bytes 0-87 carry the contents' first 88 bytes (the creature part,
// the mask, the title and the first five clips) and the backdrop and the
// state ride at 88-89; the other clips do not travel.
//
// Sources: dress_up_form.cpp.
#include "zul/types.h"

struct DressUpPhoto;

inline constexpr u32 DRESS_UP_UPLOAD_FORM_SIZE = 96;

void DressUpPhoto_ToUploadForm(const DressUpPhoto *photo, u8 *form);
// The photo becomes a taken one with the form's contents.
void DressUpPhoto_FromUploadForm(const u8 *form, DressUpPhoto *photo);
