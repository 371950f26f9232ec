# Front door: `make run` and `make test` install what is missing, build and go.
BUILD ?= build
TYPE  ?= Release
TRACK ?=
JOBS  ?= $(shell nproc)

CMAKE_TRACK := -DLIGHTSHOW_TRACK=$(if $(TRACK),$(abspath $(TRACK)))
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=$(TYPE) $(CMAKE_TRACK)
TRACK_FILE  := $(if $(TRACK),$(abspath $(TRACK)),$(abspath $(BUILD))/assets/rera.ogg)

.PHONY: all deps build run page windows package test unit-test system-test sanitize-test fuzz-test package-test browser-test windows-test bench measure clean

all: build

# What to install: `run` what building and running the show need; `package` adds Debian's
# packaging tools; `all` adds those, the test tools, the benchmarks' library and the page's and
# Windows' toolchains.
PACKAGES ?= run
package: PACKAGES = package
test unit-test system-test sanitize-test fuzz-test package-test browser-test windows-test page windows bench measure: PACKAGES = all

deps:
	@tools/install-deps.sh $(PACKAGES)

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/lightshow

# The show as one self-contained web page: $(BUILD)/page/lightshow.html.
page: build
	@tools/page/build.sh $(BUILD) $(TRACK_FILE) $(JOBS)

# The show for Windows, cross-compiled: $(BUILD)-windows/lightshow.exe.
windows: build
	@tools/windows/build.sh $(BUILD) $(TRACK_FILE) $(JOBS)

# The Debian package, built by dpkg-buildpackage and checked (lintian --pedantic, hardening-check,
# appstreamcli, desktop-file-validate): $(BUILD)/lightshow_VERSION_ARCH.deb and its -dbgsym.
package: deps
	@tools/package/build.sh $(BUILD) $(JOBS)

# Everything: the tests of the release build (a whole real-time show under Xvfb included), the
# sanitizer build's tests, a minute of fuzzing of the sound loader, the Debian package installed,
# run and purged, the web page in the browsers and the Windows build under Wine; the benchmarks are built, so that they keep building. The page's
# and the Windows builds compile in the background meanwhile, on what the tests leave of the CPU.
test: bench
	@MAKE="$(MAKE)" tests/test_all.sh $(BUILD) $(TRACK_FILE) $(JOBS)

# The floors' GoogleTest programs: logic only, no display, GL or sound device.
unit-test: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -L unit -j $$(( $(JOBS) + 1 ))

# The drawing layer on real OpenGL, the real programs under Xvfb and a whole show in real time.
system-test: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -LE unit -j $$(( $(JOBS) + 1 ))

# Under the sanitizers every unit test runs but the longest clips through the flash limiter, whose
# code the shorter ones run too: at a tenth of their speed they would take most of the stage.
SANITIZE_SKIP := GentlePictureTest.HazardousClipsAreShownWithinThreeFlashesASecond:GentlePictureTest.SafePicturesPassUnchanged:GentlePictureTest.EachReadingCountsAgainstItsOwnBudget:GentlePictureTest.AfterAFlashingSecondThePictureReturnsThoughThingsMove:GentleSeeking.*
sanitize-test: build
	@cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLIGHTSHOW_SANITIZE=ON -DLIGHTSHOW_TRACK=$(TRACK_FILE) >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS) --target lightshow unit_tests
	GTEST_FILTER=-$(SANITIZE_SKIP) tests/run_unit_tests.sh $(BUILD)-asan
	tests/desktop/sanitized_run.sh $(BUILD)-asan/lightshow

FUZZ_SECONDS ?= 60
fuzz-test: build
	tests/sound/fuzz_sound.sh $(FUZZ_SECONDS) $(BUILD)

browser-test: page tests/page/node_modules
	tests/page/decode_test.sh $(BUILD)/tests/page/decode_checksum $(BUILD)/page/tests/page/decode_checksum.js $(TRACK_FILE)
	tests/page/page_bytes_test.sh $(BUILD)/tools/page_bytes
	tests/page/page_test.sh $(BUILD)/page/lightshow.html $(BUILD)/page/screenshots

windows-test: windows
	tests/windows/wine_test.sh $(BUILD)-windows $(BUILD)

# The package installed in a clean root of this Debian release, run, and purged without a trace.
package-test: package
	tests/package/package_test.sh $(BUILD)

bench: build
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)

# The figures the documents quote, each table in docs/measurements/ stamped with its command and
# commit (about an hour and a half): `make measure` for all, `make measure ONLY=gentle` for one.
ONLY ?=
measure: bench page tests/page/node_modules
	bench/measure.sh $(BUILD) $(ONLY)

# The page's tests' and bench's packages, as their lock file pins them.
tests/page/node_modules: tests/page/package-lock.json | deps
	@cd tests/page && npm ci --no-audit --no-fund --silent && touch node_modules

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-windows
