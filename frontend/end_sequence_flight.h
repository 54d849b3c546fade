// The camera's flight through the city along its road network behind the credits.
#pragma once

#include <cstdint>

#include "nav/traffic_nodes.h"


struct CameraFlight {
    int32_t x, y, z;      // map units
    int32_t velocity[3];  // 1/16 map unit a frame
    int32_t heading, heading_speed, heading_target;
    int32_t pitch, pitch_speed, pitch_target;
    int32_t speed;
    int32_t node;  // 0: the flight starts afresh
};

// A flight that starts afresh at its next step.
CameraFlight new_camera_flight();
// One frame of the flight over `traffic_nodes`: towards the current node, turning to look
// along the links that are only looked along. A city without roads leaves the camera still.
void run_camera_flight(CameraFlight& flight);
