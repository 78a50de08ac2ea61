/*
 * Makes the force vector and its mode settable from level data.
 */
#include "crowd/CustomGravity.h"

WR_REGISTER_COMPONENT(CustomGravity) {
    type.Field("force", &CustomGravity::force).Field("forceMode", &CustomGravity::forceMode);
}
