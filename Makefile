# Front door: `make run` and `make test` install what is missing, build and go.
BUILD ?= build
TYPE  ?= Release
TRACK ?=
JOBS  ?= $(shell nproc)

CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=$(TYPE)
ifneq ($(TRACK),)
CMAKE_FLAGS += -DLIGHTSHOW_TRACK=$(abspath $(TRACK))
else
CMAKE_FLAGS += -DLIGHTSHOW_TRACK=
endif

.PHONY: all deps build run test bench clean

all: build

deps:
	@tools/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/lightshow

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)

clean:
	rm -rf $(BUILD)
