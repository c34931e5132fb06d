// What the fuzz targets do with each input. The fuzzers (built with clang's libFuzzer) and the
// regression test that replays saved inputs (tests/data/fuzz) both call these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bw::fuzz {

// The input as a scene file, or (when it is not {"objects": ...}) as a template's object tree,
// loaded and checked against the shipped content as `--validate` does.
void LoadSceneText(const uint8_t* data, size_t size);
// The input as an input script.
void ParseInputScript(const uint8_t* data, size_t size);
// The input as the text atlas's regular font (the shipped bold beside it), checked and baked.
void LoadFont(const uint8_t* data, size_t size);
// The input as a replay file, and what is looked up in one while it plays.
void ParseReplay(const uint8_t* data, size_t size);

}  // namespace bw::fuzz
