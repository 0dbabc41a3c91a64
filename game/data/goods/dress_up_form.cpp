/*
 * Packs a studio photo into the fixed-size upload form and unpacks it again, each function
 * mirroring the other's byte places.
 */
#include "game/data/goods/dress_up_form.h"

#include "game/data/goods/dress_up_data.h"

#include <cstring>

namespace {

constexpr u32 kCarried = 88; // contents bytes 0-87
constexpr u32 kBackdrop = 108; // contents offsets of the backdrop and the state
constexpr u32 kState = 109;

} // namespace

void DressUpPhoto_ToUploadForm(const DressUpPhoto *photo, u8 *form)
{
    std::memset(form, 0, DRESS_UP_UPLOAD_FORM_SIZE);
    std::memcpy(form, photo->contents, kCarried);
    form[88] = photo->contents[kBackdrop];
    form[89] = photo->contents[kState];
}

void DressUpPhoto_FromUploadForm(const u8 *form, DressUpPhoto *photo)
{
    // Contents bytes the form does not carry, those from 88 on other than 108 and 109, come out as
    // 0.
    std::memset(photo, 0, sizeof(*photo));
    photo->magic = DRESS_UP_PHOTO_TAKEN;
    std::memcpy(photo->contents, form, kCarried);
    photo->contents[kBackdrop] = form[88];
    photo->contents[kState] = form[89];
}
