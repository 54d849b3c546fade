// Stand-in until the Thing pools are built: only the base that indices are taken against.
#include "shell/services/thing_pool.h"

Thing* things = nullptr;
