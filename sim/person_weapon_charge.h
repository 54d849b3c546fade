// The charged weapons (laser, electric laser, RAP, beam, devastator): charging while the
// trigger is held, the shot when it is let go; and the aim point of a shot at a point.
#pragma once

struct Thing;

// After a turn in which the person's weapon charged (THING_FLAG_FIRING).
void charge_or_release(Thing* person);
// Sets the aim point of a person shooting at a point: an agent's own aim point, a follower's
// leader's fire point within reach.
void aim_at_point(Thing* person);
