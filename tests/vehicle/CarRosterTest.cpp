// The car roster's rows fit together: a new row that reuses a number, skips a garage position or
// forgets a field a family needs fails here rather than in a level.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/scene/ClassRegistry.h"
#include "vehicle/CarRoster.h"

namespace bw {
namespace {

TEST(CarRoster, DispatchNumbersAndGaragePositionsEachRunFromZeroWithoutGaps) {
  std::set<int32_t> dispatch, garage;
  for (const CarRow& car : kCarRoster) {
    if (car.dispatch >= 0) {
      EXPECT_TRUE(dispatch.insert(car.dispatch).second) << car.name;
    }
    if (car.garage >= 0) {
      EXPECT_TRUE(garage.insert(car.garage).second) << car.name;
    }
  }
  ASSERT_EQ(dispatch.size(), kDispatchCount);
  ASSERT_EQ(garage.size(), kGarageCount);
  EXPECT_EQ(*dispatch.rbegin(), static_cast<int32_t>(kDispatchCount) - 1);
  EXPECT_EQ(*garage.rbegin(), static_cast<int32_t>(kGarageCount) - 1);
  for (int32_t p = 0; p < static_cast<int32_t>(kGarageCount); ++p) {
    const CarRow* car = CarAtGarage(p);
    ASSERT_NE(car, nullptr) << p;
    // A garage car is driven in the levels, so the pedals reach it and the level names it.
    EXPECT_GE(car->dispatch, 0) << car->name;
    EXPECT_FALSE(car->levelField.empty() || car->modelField.empty() || car->panelField.empty() ||
                 car->buyField.empty())
        << car->name;
  }
  EXPECT_EQ(CarAtGarage(static_cast<int32_t>(kGarageCount)), nullptr);
  EXPECT_EQ(CarWithDispatch(-1), nullptr);
}

TEST(CarRoster, CarsOnSaleHaveAKeyAButtonAndAnOperationOfTheirOwn) {
  std::set<std::string> keys, names, ops;
  for (size_t i = 0; i < kCarsOnSale; ++i) {
    const CarRow& car = CarOnSale(i);
    EXPECT_GT(car.price, 0);
    EXPECT_GE(car.garage, 1) << car.name << ": the garage's first car is free";
    EXPECT_TRUE(keys.insert(std::string(car.saveKey)).second) << car.name;
    EXPECT_TRUE(names.insert(std::string(car.unlockName)).second) << car.name;
    EXPECT_TRUE(ops.insert(std::string(car.unlockOp)).second) << car.name;
    if (i > 0) {
      EXPECT_LT(CarOnSale(i - 1).garage, car.garage) << "garage order";
    }
  }
  EXPECT_FALSE(keys.count(""));
}

TEST(CarRoster, EveryRowsClassesAreRegisteredUnderTheirNames) {
  for (const CarRow& car : kCarRoster)
    for (std::string_view cls : {car.controller, car.input, car.sound})
      EXPECT_NE(ClassRegistry::Get().Find(cls), nullptr) << car.name << ": " << cls;
}

}  // namespace
}  // namespace bw
