# The front door: `make play` sets up, builds and runs the game; `make test` sets up, builds and runs
# every test. `make test SANITIZE=1` does the same under the address and undefined sanitizers.
SANITIZE ?= 0
JOBS ?= $(shell nproc)
ifeq ($(SANITIZE),1)
BUILD ?= build-sanitize
CMAKE_FLAGS += -DBEASTWAY_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
else
BUILD ?= build
endif

.PHONY: setup configure build test play bench validate format clean web play-web screenshots

setup:
	@bash tools/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build $(if $(filter 1,$(SANITIZE)),,web)
	@cd $(BUILD) && BEASTWAY_WEB_BUILD=$(CURDIR)/$(WEB_BUILD) ctest --output-on-failure -j $(JOBS) --timeout 600

play: build
	@bash tools/play.sh $(BUILD)/beastway

screenshots: build
	@bash tools/screenshots.sh $(BUILD)/beastway $(BUILD)/screenshots

bench: build
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

validate: build
	@$(BUILD)/beastway --validate

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

# The browser build: WebAssembly in $(WEB_BUILD)/, its libraries compiled once into a cache.
WEB_BUILD ?= build-web
web:
	@prefix=$$(bash tools/setup-web.sh | tail -n 1) && \
	  NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	    -DBEASTWAY_WEB_PREFIX="$$prefix" >/dev/null && \
	  NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS) && \
	  echo "web: the page is in $(WEB_BUILD)/; 'make play-web' serves it on 127.0.0.1"

play-web: web
	@node tools/serve-web.mjs $(WEB_BUILD) $(or $(PORT),8080)

clean:
	@rm -rf build build-sanitize $(WEB_BUILD)
