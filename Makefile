# The front door: `make play` sets up, builds and runs the game; `make test` sets up, builds and runs
# every test. `make test SANITIZE=1` does the same under the address and undefined sanitizers
# (built with clang where it is installed: its checker also sees float-to-integer overflow).
SANITIZE ?= 0
JOBS ?= $(shell nproc)
ifeq ($(SANITIZE),1)
BUILD ?= build-sanitize
CMAKE_FLAGS += -DBEASTWAY_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
CLANG_FLAG = $$(command -v clang++ >/dev/null && echo -DCMAKE_CXX_COMPILER=clang++)
else
BUILD ?= build
endif
# The fuzz targets: built with clang in $(FUZZ_BUILD); `make fuzz` runs each for FUZZ_SECONDS.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
# The browser build (WebAssembly).
WEB_BUILD ?= build-web
# `make test` builds the browser build and the fuzz targets first, so the tests of both fail on
# anything missing rather than skipping; under the sanitizers neither is built and both are skipped.
ifeq ($(SANITIZE),1)
TEST_ENV =
else
TEST_ENV = BEASTWAY_WEB_BUILD=$(abspath $(WEB_BUILD)) BEASTWAY_FUZZ_REQUIRED=1
endif

.PHONY: setup configure build test play bench validate balance format clean web play-web fuzz fuzz-build screenshots

setup:
	@bash tools/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) $(CLANG_FLAG) -DBEASTWAY_FUZZ_BUILD=$(abspath $(FUZZ_BUILD)) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build $(if $(filter 1,$(SANITIZE)),,web fuzz-build)
	@cd $(BUILD) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS) --timeout 600

play: build
	@bash tools/play.sh $(BUILD)/beastway

screenshots: build
	@bash tools/screenshots.sh $(BUILD)/beastway $(BUILD)/screenshots

bench: build
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

validate: build
	@$(BUILD)/beastway --validate

# Every level raced by every garage car on autopilot, one process a race on all cores; the charts
# are in $(BUILD)/balance/index.html and the table on the terminal.
balance: build
	@python3 tools/balance.py run --binary $(BUILD)/beastway --out $(BUILD)/balance --jobs $(JOBS)

fuzz-build: setup
	@command -v clang++ >/dev/null || { echo "fuzz: clang++ is not installed (tools/setup.sh installs it)" >&2; exit 1; }
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DBEASTWAY_FUZZ=ON \
	  -DBEASTWAY_TESTS=OFF -DBEASTWAY_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_scene fuzz_input fuzz_replay fuzz_font

fuzz: fuzz-build
	@bash tools/fuzz.sh scene $(FUZZ_SECONDS) $(FUZZ_BUILD) & s=$$!; \
	  bash tools/fuzz.sh replay $(FUZZ_SECONDS) $(FUZZ_BUILD) & r=$$!; \
	  bash tools/fuzz.sh font $(FUZZ_SECONDS) $(FUZZ_BUILD) & f=$$!; \
	  bash tools/fuzz.sh input $(FUZZ_SECONDS) $(FUZZ_BUILD); i=$$?; \
	  wait $$s; s=$$?; wait $$r; r=$$?; wait $$f; f=$$?; \
	  for x in $$s $$i $$r $$f; do [ $$x -eq 0 -o $$x -eq 77 ] || exit 1; done

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

# The browser build: WebAssembly in $(WEB_BUILD)/, its libraries compiled once into a cache. The
# set-up prints the cache's library folder and nothing else on standard output.
web: setup
	@prefix=$$(bash tools/setup-web.sh) || \
	  { echo "web: the browser build's set-up failed (its message is above); nothing was built" >&2; exit 1; }; \
	  NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	    -DBEASTWAY_WEB_PREFIX="$$prefix" >/dev/null && \
	  NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS) && \
	  echo "web: the page is in $(WEB_BUILD)/; 'make play-web' serves it on 127.0.0.1"

play-web: web
	@node tools/serve-web.mjs $(WEB_BUILD) $(or $(PORT),8080)

clean:
	@rm -rf build build-sanitize $(FUZZ_BUILD) $(WEB_BUILD)
