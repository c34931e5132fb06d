#include "vehicle/CarRoster.h"

namespace bw {

const CarRow* CarAtGarage(int32_t position) {
  for (const CarRow& row : kCarRoster)
    if (position >= 0 && row.garage == position) return &row;
  return nullptr;
}

const CarRow* CarWithDispatch(int32_t number) {
  for (const CarRow& row : kCarRoster)
    if (number >= 0 && row.dispatch == number) return &row;
  return nullptr;
}

const CarRow& CarOnSale(size_t i) {
  // The roster lists the garage's cars in garage order.
  for (const CarRow& row : kCarRoster)
    if (row.price > 0 && i-- == 0) return row;
  return kCarRoster[0];
}

}  // namespace bw
