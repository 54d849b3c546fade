// Stand-in until the developer views are built: the watch never fires.
#include "mission_ui/developer_views.h"

int32_t watch_quad_field(const char*, int32_t, int32_t) {
    return 0;
}
