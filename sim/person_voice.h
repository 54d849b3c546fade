// The random voice lines of people.
#pragma once

struct Thing;

// Draws a random number every time, whatever is heard; says a line by the person's kind
// unless `silent`, the camera follows a thing, or the person is off the map or persuaded.
void person_chatter(Thing* person, int silent);
