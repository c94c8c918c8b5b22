# Nightfold: the commands a newcomer needs.
#   make deps   install the Debian packages the build needs (only the missing ones)
#   make test   deps + configure + build + run every test
#   make asan   the same with AddressSanitizer and UndefinedBehaviorSanitizer
#   make tsan   the thread and monitor tests under ThreadSanitizer
#   make bench  build and run the benchmarks
#   make fuzz   build the libFuzzer targets with clang and run each for FUZZ_SECONDS
#   make run    build and run the game (the installed data.bar, else the demo archive)
#   make frames rewrite the demo run's reference frames (tests/tools/frames/)

BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES   := build-essential cmake ninja-build libgtest-dev libbenchmark-dev \
              libpng-dev zlib1g-dev liblzma-dev libvorbisidec-dev libsdl2-dev libasound2-dev xvfb \
              libfluidsynth-dev timgm6mb-soundfont libvorbis-dev
SUDO       := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps fuzz-deps configure build test asan tsan bench fuzz run frames clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNIGHTFOLD_SANITIZE=ON

asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_stack_use_after_return=0:detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

$(TSAN_BUILD)/build.ninja:
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIGHTFOLD_TSAN=ON

# The media tests hold FluidSynth's OpenMP pool (not instrumented) to one thread.
tsan: deps $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target core_tests classlib_tests device_shell_tests device_media_tests \
	  device_net_tests device_midlet_tests platform_tests game_framework_tests game_screens_tests
	TSAN_OPTIONS=halt_on_error=1:detect_deadlocks=0 \
	  $(TSAN_BUILD)/tests/core_tests --gtest_filter='Thread*:Monitor*:*MonitorQueueStress*:Collector*:*CollectorStress*:RuntimeStop*:HeapLock*:HeapThreads*'
	TSAN_OPTIONS=halt_on_error=1:detect_deadlocks=0 \
	  $(TSAN_BUILD)/tests/classlib_tests --gtest_filter='*TwoThreads*:*Timer*'
	TSAN_OPTIONS=halt_on_error=1:detect_deadlocks=0 \
	  $(TSAN_BUILD)/tests/device_shell_tests --gtest_filter='ShellTest.*Close*:ShellTest.*NotifyDestroyed*:ShellTest.*Quit*:ShellTest.*Repaint*'
	TSAN_OPTIONS=halt_on_error=1:detect_deadlocks=0 OMP_NUM_THREADS=1 \
	  $(TSAN_BUILD)/tests/device_media_tests --gtest_filter='WavePlayerTest.*:OggPlayerTest.*:DirectShowTest.*:SynthGraphTest.*'
	TSAN_OPTIONS=halt_on_error=1:detect_deadlocks=0 \
	  $(TSAN_BUILD)/tests/platform_tests --gtest_filter='WaveOut*'
	TSAN_OPTIONS=halt_on_error=1:detect_deadlocks=0 \
	  $(TSAN_BUILD)/tests/device_net_tests --gtest_filter='BusyAnimationScreenTest.*:BusyAnimationThreadTest.*'
	TSAN_OPTIONS=halt_on_error=1:detect_deadlocks=0 \
	  $(TSAN_BUILD)/tests/device_net_tests --gtest_filter='NetTeardownTest.*:*CloseInFlightTest.*:SocketClientTest.CloseOnAnotherThread*'
	TSAN_OPTIONS=halt_on_error=1:detect_deadlocks=0 \
	  $(TSAN_BUILD)/tests/device_net_tests --gtest_filter='*ParkedCallTest.*'
	TSAN_OPTIONS=halt_on_error=1:detect_deadlocks=0 \
	  $(TSAN_BUILD)/tests/device_midlet_tests --gtest_filter='PlatformRequestThreadTest.*'
	TSAN_OPTIONS=halt_on_error=1:detect_deadlocks=0 \
	  $(TSAN_BUILD)/tests/game_framework_tests --gtest_filter='*KeyInputStress*'
	TSAN_OPTIONS=halt_on_error=1:detect_deadlocks=0 \
	  $(TSAN_BUILD)/tests/game_framework_tests --gtest_filter='GameMidlet*'
	TSAN_OPTIONS=halt_on_error=1:detect_deadlocks=0 \
	  $(TSAN_BUILD)/tests/game_framework_tests --gtest_filter='PlayerSoundThreadTest.*'
	TSAN_OPTIONS=halt_on_error=1:detect_deadlocks=0 \
	  $(TSAN_BUILD)/tests/game_framework_tests --gtest_filter='PlayerSoundPrepareTest.*'
	TSAN_OPTIONS=halt_on_error=1:detect_deadlocks=0 \
	  $(TSAN_BUILD)/tests/game_screens_tests --gtest_filter='*StylusThreadAndGameThread*:PravoFrame.Stylus*'

fuzz-deps: deps
	@dpkg -s clang >/dev/null 2>&1 || { $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y clang; }

$(FUZZ_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIGHTFOLD_FUZZ=ON

# Each target starts from a copy of its seed corpus; new finds stay in
# $(FUZZ_BUILD)/corpus/<name>, crashes in $(FUZZ_BUILD)/crashes/<name>.
fuzz: fuzz-deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@for f in $(FUZZ_BUILD)/tests/fuzz/fuzz_*; do \
	  [ -x "$$f" ] || continue; n=$${f##*/fuzz_}; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$n $(FUZZ_BUILD)/crashes/$$n; \
	  cp -n tests/fuzz/corpus/$$n/* $(FUZZ_BUILD)/corpus/$$n/ 2>/dev/null || true; \
	  echo "fuzzing $$n for $(FUZZ_SECONDS) s"; \
	  ASAN_OPTIONS=detect_stack_use_after_return=0:detect_leaks=0 \
	    "$$f" -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(FUZZ_BUILD)/crashes/$$n/ \
	    $(FUZZ_BUILD)/corpus/$$n || exit 1; \
	done

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# The game on the SDL2 backend (NIGHTFOLD_VIDEO=headless runs it without a
# window). It plays the player's own data.bar when one is installed in the
# folder the README names ($$NIGHTFOLD_PROGRAM_FILES, else $$XDG_DATA_HOME,
# else ~/.local/share, then Vantorel/Nightfold); otherwise the demo archive
# written into $(BUILD)/demo/Vantorel/Nightfold, where the demo's saves stay.
# The player's folder is never written. The archive is looked at first, as
# the program does before it opens its window: one that cannot be used is
# named with what is wrong, and the program is not started.
DEMO_HOME := $(abspath $(BUILD))/demo
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target nightfold nightfold_demo_data nightfold_archive_check
	@mkdir -p "$(DEMO_HOME)/Vantorel/Nightfold"
	@$(BUILD)/tools/nightfold_demo_data "$(DEMO_HOME)/Vantorel/Nightfold/data.bar"
	@own="$${NIGHTFOLD_PROGRAM_FILES:-}"; \
	if [ -z "$$own" ]; then \
	  case "$${XDG_DATA_HOME:-}" in /*) own="$$XDG_DATA_HOME" ;; *) own="$$HOME/.local/share" ;; esac; \
	fi; \
	if [ -e "$$own/Vantorel/Nightfold/data.bar" ]; then \
	  NIGHTFOLD_PROGRAM_FILES="$$own" $(BUILD)/app/nightfold_archive_check || exit 1; \
	  echo "playing the installed archive $$own/Vantorel/Nightfold/data.bar"; \
	  NIGHTFOLD_PROGRAM_FILES="$$own" $(BUILD)/app/nightfold; \
	else \
	  NIGHTFOLD_PROGRAM_FILES="$(DEMO_HOME)" $(BUILD)/app/nightfold_archive_check || exit 1; \
	  echo "playing the demo archive $(DEMO_HOME)/Vantorel/Nightfold/data.bar (no data.bar in $$own/Vantorel/Nightfold)"; \
	  NIGHTFOLD_PROGRAM_FILES="$(DEMO_HOME)" $(BUILD)/app/nightfold; \
	fi

# Rewrites the reference frames of the demo's end-to-end test
# (tests/tools/frames/) from this build, for an intended change of what the
# game or the demo data draws.
frames: configure
	cmake --build $(BUILD) -j $(JOBS) --target tools_tests
	NIGHTFOLD_REWRITE_FRAMES=1 $(BUILD)/tests/tools_tests --gtest_filter='DemoRun.*:DemoNight*:VaultRun.*'

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
