// The game's cars, one row each. The controller, input and sound classes of every car are declared
// and registered from these rows, and the pedals, the garage, the level's car switch and the tests
// read them: a new car is one row here plus its template and sounds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bw {

// The nitro boost a car's input runs when it drives through a "Nitro" volume: the controller's
// full torque and top speed while it lasts, and the ones it returns to.
struct CarNitro {
  float boostTorque = 0, boostTopspeed = 0;
  float normalTorque = 0, normalTopspeed = 0;
  float seconds = 0;  // 0: the car has no nitro
};
inline constexpr CarNitro kNoNitro{};
inline constexpr CarNitro kBisonNitro{2300, 160, 1300, 150, 5};

// One row per car:
//   ROW(name,                 the template and the level's car object
//       Controller, Input, Sound,                               its three classes
//       dispatch,             CarSelect's number for its input (-1: the pedals never drive it)
//       garage,               its garage position (-1: not in the garage)
//       price, saveKey,       what it costs and the key of its unlock flag (0, "": never sold)
//       topspeed,             the controller's default top speed
//       speedLabel,           the input's field naming its speed label ("": it shows none)
//       nitro,
//       levelField,           CarSelect's field for the level's car object
//       modelField, panelField, buyField,   CarSelector's fields for its model and panels
//       unlockName, unlockOp) CarsUnlock's field prefix and buy operation
// clang-format off
#define BW_CAR_ROSTER(ROW)                                                                        \
  ROW(Base, CarController, CarUserControl, CarAudi,                                               \
      0, -1, 0, "", 200, "", kNoNitro, "", "", "", "", "", "")                                    \
  ROW(Bison, BisonCarController, BisonCarUserController, BisonCarAudio,                           \
      6, 0, 0, "", 150, "", kBisonNitro,                                                          \
      "BisonCar", "theBisonCar", "TheBisonCarUI", "BuyBisonCar", "", "")                          \
  ROW(Moose, MooseCarController, MooseCarUserController, MooseCarAudio,                           \
      8, 1, 2500, "MooseNumberSave", 200, "CurrentSpeedText", kNoNitro,                           \
      "theMooseCar", "TheMooseCar", "TheMooseCarUI", "BuyMooseCar", "Moose", "MooseButt")         \
  ROW(Heron, HeronCarController, HeronCarUserController, HeronCarAudio,                           \
      7, 2, 3500, "HeronNumberSave", 200, "CurrentSpeedText", kNoNitro,                           \
      "HeronCar", "theHeronCar", "theHeronCarUI", "buyHeronCar", "Heron", "HeronButt")            \
  ROW(Gecko, GeckoCarController, GeckoCarUserControl, GeckoCarAudio,                              \
      4, 3, 5500, "GeckoNumberSave", 200, "Currenttext", kNoNitro,                                \
      "GeckoCar", "theGeckoCar", "TheGeckoCarUI", "buyGeckoCar", "Gecko", "geckoButt")            \
  ROW(Badger, BadgerCarController, BadgerCarUserController, BadgerCarAudio,                       \
      5, 4, 8500, "BadgerNumberSave", 200, "CurrentText", kNoNitro,                               \
      "badgerCar", "theBadgerCar", "TheBadgerCarUI", "buyBadgerCar", "Badger", "BadgerButt")      \
  ROW(Tapir, TapirCarController, TapirCarUserControl, TapirCarAudio,                              \
      1, 5, 16000, "TapirNumberSave", 200, "CurrentSpeedText", kNoNitro,                          \
      "TheTapirCar", "theTapirCar", "TheTapirCarUI", "buyTapirCar", "Tapir", "TapirButt")         \
  ROW(Ibex, IbexCarController, IbexCarUserController, IbexCarAudio,                               \
      3, 6, 19000, "IbexNumberSave", 200, "CurrentText", kNoNitro,                                \
      "ibexCar", "theibexCar", "theIbexCarUI", "buyIbexCar", "Ibex", "IbexButt")                  \
  ROW(DarkStoat, DarkStoatCarController, DarkStoatUserController, DarkCarAudio,                   \
      2, 7, 25000, "StoatNumberSave", 200, "CurrentText", kNoNitro,                               \
      "darkStoat", "theStoatcar", "theStoatCarUI", "buyStoatCar", "Stoat", "StoatButt")           \
  ROW(Hawk, HawkCarController, HawkCarUserController, HawkCarAudi,                                \
      -1, -1, 0, "", 200, "", kNoNitro, "", "", "", "", "", "")
// clang-format on

struct CarRow {
  std::string_view name;
  std::string_view controller, input, sound;
  int32_t dispatch;
  int32_t garage;
  int32_t price;
  std::string_view saveKey;
  int32_t topspeed;
  std::string_view speedLabel;
  CarNitro nitro;
  std::string_view levelField;
  std::string_view modelField, panelField, buyField;
  std::string_view unlockName, unlockOp;
};

#define BW_CAR_ROW(name, Controller, Input, Sound, dispatch, garage, price, saveKey, topspeed,  \
                   speedLabel, nitro, levelField, modelField, panelField, buyField, unlockName, \
                   unlockOp)                                                                    \
  CarRow{#name,      #Controller, #Input,   #Sound,     dispatch, garage,                       \
         price,      saveKey,     topspeed, speedLabel, nitro,    levelField,                   \
         modelField, panelField,  buyField, unlockName, unlockOp},
inline constexpr CarRow kCarRoster[] = {BW_CAR_ROSTER(BW_CAR_ROW)};
#undef BW_CAR_ROW

// The index of a car's row by its name; a name no row has does not compile where a constant is
// needed.
constexpr size_t RosterIndex(std::string_view name) {
  for (size_t i = 0; i < std::size(kCarRoster); ++i)
    if (kCarRoster[i].name == name) return i;
  throw "no car of that name in the roster";
}

// Counts derived from the rows: dispatch numbers run 0..kDispatchCount-1, garage positions
// 0..kGarageCount-1, and kCarsOnSale cars have a price.
constexpr int32_t CountWhere(bool (*pred)(const CarRow&)) {
  int32_t n = 0;
  for (const CarRow& row : kCarRoster) n += pred(row);
  return n;
}
inline constexpr size_t kDispatchCount =
    CountWhere([](const CarRow& r) { return r.dispatch >= 0; });
inline constexpr size_t kGarageCount = CountWhere([](const CarRow& r) { return r.garage >= 0; });
inline constexpr size_t kCarsOnSale = CountWhere([](const CarRow& r) { return r.price > 0; });

// The row at a garage position, a dispatch number, or the i-th car on sale in garage order.
const CarRow* CarAtGarage(int32_t position);
const CarRow* CarWithDispatch(int32_t number);
const CarRow& CarOnSale(size_t i);

}  // namespace bw
