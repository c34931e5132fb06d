// Runs every test of a parameterised suite once per value of a table:
//   BW_TEST_TABLE(Prefix, Suite, values)             tests named Prefix/Suite.Test/0, /1, ...
//   BW_TEST_TABLE(Prefix, Suite, values, nameOf)     tests named by nameOf(info), which CTest lists
#pragma once

#include <gtest/gtest.h>

#define BW_TEST_TABLE(prefix, suite, ...) INSTANTI##ATE_TEST_SUITE_P(prefix, suite, __VA_ARGS__)
