# Front door: `make run` and `make test` install what is missing, build and go.
BUILD ?= build
TYPE  ?= Release
TRACK ?=
JOBS  ?= $(shell nproc)

CMAKE_TRACK := -DLIGHTSHOW_TRACK=$(if $(TRACK),$(abspath $(TRACK)))
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=$(TYPE) $(CMAKE_TRACK)

.PHONY: all deps build run test unit-test sanitize-test fuzz-test bench clean

all: build

deps:
	@tools/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/lightshow

# Everything: the tests of the release build (a whole real-time show under Xvfb included), the
# sanitizer build's tests, and a minute of fuzzing of the sound loader.
test: unit-test sanitize-test fuzz-test

unit-test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sanitize-test: deps
	@cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLIGHTSHOW_SANITIZE=ON $(CMAKE_TRACK) >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS) --target lightshow unit_tests
	$(BUILD)-asan/tests/unit_tests --gtest_brief=1
	tests/show/sanitized_run.sh $(BUILD)-asan/lightshow

FUZZ_SECONDS ?= 60
fuzz-test: build
	tests/platform/fuzz_sound.sh $(FUZZ_SECONDS) $(BUILD)

bench: build
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD)-asan
