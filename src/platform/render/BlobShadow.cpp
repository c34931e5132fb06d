/*
 * Ties the shadow's two sizes and its opacity to scene field names and registers the component.
 */
#include "platform/render/BlobShadow.h"

#include "platform/scene/ClassRegistry.h"

namespace bw {

void BlobShadow::Describe(ClassBuilder<BlobShadow>& c) {
  c.Field("width", &BlobShadow::width)
      .Field("length", &BlobShadow::length)
      .Field("opacity", &BlobShadow::opacity);
}
BW_REGISTER_COMPONENT(BlobShadow);

}  // namespace bw
