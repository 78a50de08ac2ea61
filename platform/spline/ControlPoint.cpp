/*
 * Registers the position and up of ControlPoint as reflected record fields.
 */
#include "platform/spline/ControlPoint.h"

#include "platform/data/Reflection.h"

WR_REGISTER_RECORD(ControlPoint) {
    record.Field("position", &ControlPoint::position);
    record.Field("up", &ControlPoint::up);
}
