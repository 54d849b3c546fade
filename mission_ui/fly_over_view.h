// The mouse-steered fly-over view drawn into the mission screen.
#pragma once

void draw_fly_over_view();
