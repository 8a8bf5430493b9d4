#pragma once
// How many processors this process may run on: the ones the system lets it use (an affinity
// mask, a container's share), not every core the machine has. Workers sized by the machine's
// count would crowd the main thread out of a device that gives the app two cores.

namespace pw {

// At least 1.
int UsableCores();

}  // namespace pw
