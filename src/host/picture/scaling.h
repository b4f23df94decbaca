#pragma once

#include "host/picture/picture.h"
#include "host/picture/picture_style.h"

namespace host::picture {

// Each dot as factor x factor pixels (factor >= 1); for 4:3, the height
// then becomes three quarters of the width, rows repeated evenly.
Picture scaled(const Picture& picture, int factor, Aspect aspect);

}  // namespace host::picture
