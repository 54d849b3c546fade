// What the two gases do to a person: the crazy gas makes it panic (hostile to every group for
// a while), the knock-out gas, like a hard hit, knocks it down.
#pragma once

#include <cstdint>

struct Thing;

inline constexpr int32_t kGasTurns = 150;
inline constexpr int32_t kPanicGroupShift = 128;

void start_panic(Thing* person);
void end_panic(Thing* person);
void knock_out(Thing* person);
