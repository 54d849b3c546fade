// Stand-in until mouse picking is built: nothing is ever picked.
#include "view/mouse_picking.h"

void pick_face_under_mouse(const PolyPoint*, const PolyPoint*, const PolyPoint*, uint16_t,
                           int32_t) {}
void pick_thing_under_mouse(Thing*, uint16_t) {}
