// A soft dark ellipse on the ground under a car: drawn flat at its object's position, turned with
// the object's heading. Place the object at the car's underside.
#pragma once

#include "platform/scene/Described.h"

namespace bw {

class BlobShadow final : public Component {
 public:
  static void Describe(ClassBuilder<BlobShadow>& c);
  float width = 2;   // across the car
  float length = 4;  // along the car
  float opacity = 0.55f;
};

}  // namespace bw
