// A collider on a scene object: what enters trigger volumes. The physics world gives it a shape;
// trigger components only read which object carries it.
#pragma once

#include "platform/scene/Component.h"

namespace bw {

class Collider : public Component {};

}  // namespace bw
