// The environment variables the game reads (GRIP, PATH, VIPPORT): the process's own, unless
// a test has set or removed a name.
#pragma once

// The value, or null when the variable is not set.
const char* machine_environment(const char* name);
// A null value removes the variable as the game sees it.
void set_machine_environment(const char* name, const char* value);
// Back to the process's own environment.
void clear_machine_environment();
// A whole decimal number in [0, most] from the variable, or the fallback when it is not set
// or not such a number.
unsigned machine_environment_number(const char* name, unsigned fallback, unsigned most);
