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

// One row per car: ROW(name, Controller, Input, Sound, fields...). The name is the car's template
// and its level object's; the three classes are declared and registered from the row; the fields
// that follow are CarRow's, by name, and a field a row leaves out keeps CarRow's default.
// clang-format off
#define BW_CAR_ROSTER(ROW)                                                                        \
  ROW(Base, CarController, CarUserControl, CarAudi, .dispatch = 0)                                \
  ROW(Bison, BisonCarController, BisonCarUserController, BisonCarAudio, .dispatch = 6,            \
      .garage = 0, .topspeed = 150, .nitro = kBisonNitro, .levelField = "BisonCar",               \
      .modelField = "theBisonCar", .panelField = "TheBisonCarUI", .buyField = "BuyBisonCar")      \
  ROW(Moose, MooseCarController, MooseCarUserController, MooseCarAudio, .dispatch = 8,            \
      .garage = 1, .price = 2500, .saveKey = "MooseNumberSave",                                   \
      .speedLabel = "CurrentSpeedText", .levelField = "theMooseCar",                              \
      .modelField = "TheMooseCar", .panelField = "TheMooseCarUI", .buyField = "BuyMooseCar",      \
      .unlockName = "Moose", .unlockOp = "MooseButt")                                             \
  ROW(Heron, HeronCarController, HeronCarUserController, HeronCarAudio, .dispatch = 7,            \
      .garage = 2, .price = 3500, .saveKey = "HeronNumberSave",                                   \
      .speedLabel = "CurrentSpeedText", .levelField = "HeronCar", .modelField = "theHeronCar",    \
      .panelField = "theHeronCarUI", .buyField = "buyHeronCar", .unlockName = "Heron",            \
      .unlockOp = "HeronButt")                                                                    \
  ROW(Gecko, GeckoCarController, GeckoCarUserControl, GeckoCarAudio, .dispatch = 4,               \
      .garage = 3, .price = 5500, .saveKey = "GeckoNumberSave", .speedLabel = "Currenttext",      \
      .levelField = "GeckoCar", .modelField = "theGeckoCar", .panelField = "TheGeckoCarUI",       \
      .buyField = "buyGeckoCar", .unlockName = "Gecko", .unlockOp = "geckoButt")                  \
  ROW(Badger, BadgerCarController, BadgerCarUserController, BadgerCarAudio, .dispatch = 5,        \
      .garage = 4, .price = 8500, .saveKey = "BadgerNumberSave", .speedLabel = "CurrentText",     \
      .levelField = "badgerCar", .modelField = "theBadgerCar", .panelField = "TheBadgerCarUI",    \
      .buyField = "buyBadgerCar", .unlockName = "Badger", .unlockOp = "BadgerButt")               \
  ROW(Tapir, TapirCarController, TapirCarUserControl, TapirCarAudio, .dispatch = 1,               \
      .garage = 5, .price = 16000, .saveKey = "TapirNumberSave",                                  \
      .speedLabel = "CurrentSpeedText", .levelField = "TheTapirCar",                              \
      .modelField = "theTapirCar", .panelField = "TheTapirCarUI", .buyField = "buyTapirCar",      \
      .unlockName = "Tapir", .unlockOp = "TapirButt")                                             \
  ROW(Ibex, IbexCarController, IbexCarUserController, IbexCarAudio, .dispatch = 3, .garage = 6,   \
      .price = 19000, .saveKey = "IbexNumberSave", .speedLabel = "CurrentText",                   \
      .levelField = "ibexCar", .modelField = "theibexCar", .panelField = "theIbexCarUI",          \
      .buyField = "buyIbexCar", .unlockName = "Ibex", .unlockOp = "IbexButt")                     \
  ROW(DarkStoat, DarkStoatCarController, DarkStoatUserController, DarkCarAudio, .dispatch = 2,    \
      .garage = 7, .price = 25000, .saveKey = "StoatNumberSave", .speedLabel = "CurrentText",     \
      .levelField = "darkStoat", .modelField = "theStoatcar", .panelField = "theStoatCarUI",      \
      .buyField = "buyStoatCar", .unlockName = "Stoat", .unlockOp = "StoatButt")                  \
  ROW(Hawk, HawkCarController, HawkCarUserController, HawkCarAudi)
// clang-format on

struct CarRow {
  std::string_view name;
  std::string_view controller, input, sound;
  int32_t dispatch = -1;  // CarSelect's number for its input (-1: the pedals never drive it)
  int32_t garage = -1;    // its garage position (-1: not in the garage)
  int32_t price = 0;      // what it costs (0: never sold)
  std::string_view saveKey = "";     // the key of its unlock flag ("": never sold)
  int32_t topspeed = 200;            // the controller's default top speed
  std::string_view speedLabel = "";  // the input's field naming its speed label ("": it shows none)
  CarNitro nitro = kNoNitro;
  std::string_view levelField = "";  // CarSelect's field for the level's car object
  // CarSelector's fields for its model, its panels and its buy button.
  std::string_view modelField = "", panelField = "", buyField = "";
  std::string_view unlockName = "", unlockOp = "";  // CarsUnlock's field prefix and buy operation
};

#define BW_CAR_ROW(Name, Controller, Input, Sound, ...) \
  CarRow{.name = #Name, .controller = #Controller, .input = #Input, .sound = #Sound, __VA_ARGS__},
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
