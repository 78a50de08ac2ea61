#include "platform/ui/WorldText.h"

WR_REGISTER_COMPONENT(WorldText) {
    type.Field("_text", &WorldText::_text);
    type.Field("_characterSize", &WorldText::_characterSize);
    type.Field("_alignment", &WorldText::_alignment);
    type.Field("_color", &WorldText::_color);
    type.Field("_sortingOrder", &WorldText::_sortingOrder);
}
