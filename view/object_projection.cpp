/*
 * Holds the emitters' results for the renderers, zeroed so that no point starts out as projected.
 */
#include "view/object_projection.h"

ObjectPointView object_point_view[kObjectPointSlots] = {};
uint8_t moving_face_dimming[kFaceSlots] = {};
uint8_t moving_quad_dimming[kFaceSlots] = {};
NormalView normal_view[kFaceSlots] = {};
