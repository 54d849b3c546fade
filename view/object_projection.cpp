#include "view/object_projection.h"

ObjectPointView object_point_view[kObjectPointSlots] = {};
