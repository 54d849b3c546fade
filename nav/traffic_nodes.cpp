/*
 * Checks a road network's node links and, in a separate pass bounded by next_traffic, overwrites
 * its saved Thing indices; a second pass would translate them again.
 */
#include "nav/traffic_nodes.h"

uint16_t next_traffic = 0;

bool traffic_nodes_valid(const TrafficNode* nodes, uint32_t count, uint32_t capacity) {
    if (count > capacity || count > kMaxTrafficNodes) return false;
    if (count > 0 && nodes == nullptr) return false;
    for (uint32_t n = 1; n < count; ++n) {
        for (int16_t link : nodes[n].links) {
            // With a count of 10, link -9 passes and -10 is refused.
            if (link < 0 && uint32_t(-int32_t(link)) >= count) return false;
        }
    }
    return true;
}

void relink_traffic_node_links(int16_t (*translate)(int32_t saved_index)) {
    for (int32_t n = 1; n < next_traffic && traffic_nodes != nullptr; ++n) {
        TrafficNode& node = traffic_nodes[n];
        for (int16_t& link : node.links) {
            if (link > 0) link = translate(link);
        }
        if (node.next_node != 0) node.next_node = translate(node.next_node);
    }
}
