#pragma once

#include "host/picture/picture.h"
#include "host/picture/picture_style.h"

namespace host::picture {

// Each dot as factor x factor pixels (factor >= 1); for 4:3, the height
// then becomes three quarters of the width, rows repeated evenly. Taken by
// value, so that a picture at its own size passes through without a copy.
Picture scaled(Picture picture, int factor, Aspect aspect);

}  // namespace host::picture
