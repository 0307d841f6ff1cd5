// The game module: the one record of all program state, start-up and shutdown, the frame loop
// and the scenes.
#pragma once

#include "vask_shared.h"

#include <string>

std::string banner_middle_line();
void about();
