/*
 * Registers the image's serialized look and touch settings under their member names.
 */
#include "platform/ui/Image.h"

WR_REGISTER_COMPONENT(Image) {
    type.Field("_color", &Image::_color);
    type.Field("_texture", &Image::_texture);
    type.Field("_raycastTarget", &Image::_raycastTarget);
    type.Field("_cornerRadius", &Image::_cornerRadius);
}
