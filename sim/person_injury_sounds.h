// The cries of the hurt: a stunned person's groan and a burning person's scream.
#pragma once

struct Thing;

void groan(Thing* person);
void scream(Thing* person);
