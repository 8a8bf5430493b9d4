# Front door for people and CI. `make run` starts the app, `make test` runs every test;
# both install what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
GENERATOR  := -G Ninja

WEB_BUILD  ?= build-web
WEB_JOBS   ?= $(shell n=$$(nproc); [ $$n -gt 8 ] && n=8; echo $$n)
# emscripten needs HOME, which a CI runner may not set: the account's home folder then.
HOME       ?= $(shell getent passwd "$$(id -un)" | cut -d: -f6)
export HOME
# Debian's emscripten runs its JavaScript parts on the machine's Node with Debian's modules.
WEB_ENV    := NODE_PATH=/usr/share/nodejs
WEB_JOURNEYS ?= shell_play_and_back.pwscript avatar_save_twice.pwscript \
  +reload_finds_works.pwscript whole_road.pwscript look_japanese.pwscript look_thai.pwscript

.PHONY: setup configure build run test test-fast test-asan bench clean web run-web test-web \
  test-web-unit test-web-app web-start-figures web-stage-figures

setup:
	@tools/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/pennywhim $(ARGS)

# Everything CI runs: the normal build's tests, then the unit tests and the whole-road journey
# again under ASan + UBSan, then the web build's journeys, app tests and unit tests.
test: test-fast test-asan test-web

test-fast: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: build
	@cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DPW_SANITIZE=ON \
	  -DPW_BUILD_BENCH=OFF -DPW_COOK_ASSETS=OFF -DPW_RESOURCE_DIR=$(abspath $(BUILD))/bin/resources >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE no-sanitizer

bench: build
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b; done

# The web build (WebAssembly, in $(WEB_BUILD)/bin): installs emscripten and chromium, builds the
# C libraries once from Debian's sources (tools/web/build-deps.sh), then the app and its page.
web:
	@deps=$$(JOBS=$(WEB_JOBS) tools/web/setup-web.sh | tail -1) && \
	  { [ -f "$$deps/.complete" ] || { echo "web: the web libraries did not build" >&2; exit 1; }; } && \
	  $(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	    -DPW_WEB_DEPS=$$deps -DPW_BUNDLE_FONTS=ON -DPW_BUILD_TESTS=OFF >/dev/null && \
	  $(WEB_ENV) cmake --build $(WEB_BUILD) -j $(WEB_JOBS)

# Serves the web build on localhost (cross-origin isolated, as threads need) and prints the address.
run-web: web
	node tools/web/serve.mjs --root $(WEB_BUILD)/bin $(if $(PORT),--port $(PORT))

# The journeys in headless chromium with real touches, then the engine's and the records' unit
# tests as WebAssembly under Node.
test-web: web test-web-unit
	/usr/bin/python3 tools/web/check-font-coverage.py $(WEB_BUILD)/bin/resources
	node tools/web/run-journeys.mjs --root $(WEB_BUILD)/bin --out $(WEB_BUILD)/journeys $(WEB_JOURNEYS)
	node tools/web/app-tests.mjs --root $(WEB_BUILD)/bin --out $(WEB_BUILD)/app-tests

# The web app as a family keeps it: offline, updated between visits, installable, one tab at a
# time, paused when hidden; its works through a damaged record, a full storage and a page closed
# mid-save; two fingers, Escape and Back (tools/web/app-tests.mjs); and how quickly it opens.
test-web-app: web
	node tools/web/app-tests.mjs --root $(WEB_BUILD)/bin --out $(WEB_BUILD)/app-tests

web-start-figures: web
	node tools/web/start-figures.mjs --root $(WEB_BUILD)/bin

# The busiest stage dragged and saved as a GIF in the browser against the desktop window.
web-stage-figures: web build
	node tools/web/stage-figures.mjs --root $(WEB_BUILD)/bin --desktop $(BUILD)/bin/pennywhim \
	  --seeder $(BUILD)/bin/bench_busy_stage_record

test-web-unit: web build
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD)-tests $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	  -DPW_WEB_DEPS=$$(tools/web/build-deps.sh $(WEB_JOBS) | tail -1) -DPW_BUILD_TESTS=OFF \
	  -DPW_WEB_NODE_TESTS=ON -DPW_COOK_ASSETS=OFF \
	  -DPW_RESOURCE_DIR=$(abspath $(BUILD))/bin/resources >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD)-tests -j $(WEB_JOBS)
	ctest --test-dir $(WEB_BUILD)-tests --output-on-failure -j $(WEB_JOBS) -L web-node

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD) $(WEB_BUILD)-tests
