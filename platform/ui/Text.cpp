/*
 * Registers the label's string, font, colour and touch settings under their member names.
 */
#include "platform/ui/Text.h"

WR_REGISTER_COMPONENT(Text) {
    type.Field("_text", &Text::_text);
    type.Field("_fontSize", &Text::_fontSize);
    type.Field("_alignment", &Text::_alignment);
    type.Field("_color", &Text::_color);
    type.Field("_raycastTarget", &Text::_raycastTarget);
}
