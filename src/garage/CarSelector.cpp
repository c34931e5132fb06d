#include "garage/CarSelector.h"
