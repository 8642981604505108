# The two set-up commands: `make play` and `make test`. Both install what is missing first.
BUILD := build
ASAN  := build-asan
FUZZ  := build-fuzz
PLAY  := $(BUILD)/play
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
# make fuzz SECONDS=N: seconds per fuzz target
SECONDS ?= 60
# make soak MINUTES=N
MINUTES ?= 10
# make stress KILLS=N
KILLS ?= 5000
FUZZ_TARGETS := fuzz_scorefile fuzz_rules fuzz_answer fuzz_cp932

.PHONY: play test test-plain test-asan deps configure build asan-build bench clean fuzz stress soak desktops

play: build
	@mkdir -p $(PLAY)
	@cp -u data/Dreb-HLP.TXT $(PLAY)/
	cd $(PLAY) && ../dreb-game

# The whole suite twice: as built for play, then under AddressSanitizer and UBSan
# (tests labelled xvfb-timed time real play and stay out of the slow sanitized half).
# Both halves run even when the first fails, so one run shows every fault.
test: deps
	@t0=$$(date +%s); $(MAKE) --no-print-directory test-plain; plain=$$?; \
	t1=$$(date +%s); $(MAKE) --no-print-directory test-asan; asan=$$?; \
	t2=$$(date +%s); \
	echo "make test: plain half $$((t1 - t0)) s ($$([ $$plain -eq 0 ] && echo passed || echo FAILED)), asan half $$((t2 - t1)) s ($$([ $$asan -eq 0 ] && echo passed || echo FAILED)), builds included"; \
	[ $$plain -eq 0 ] && [ $$asan -eq 0 ]

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

test-asan: asan-build
	ctest --preset asan -j $(JOBS)

deps:
	@tools/deps.sh

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake --preset default

build: configure
	cmake --build $(BUILD) -j $(JOBS)

asan-build: deps
	@[ -f $(ASAN)/build.ninja ] || cmake --preset asan
	cmake --build $(ASAN) -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ)

bench: build
	bash bench/run.sh $(BUILD)

# Each libFuzzer target for SECONDS seconds, from the seed corpus and every kept regression.
# What a run finds is kept in $(FUZZ)/corpus; a crashing input lands in $(FUZZ)/findings.
fuzz: deps
	@[ -f $(FUZZ)/build.ninja ] || cmake --preset fuzz
	cmake --build $(FUZZ) -j $(JOBS) --target $(FUZZ_TARGETS)
	@failed=""; for t in $(FUZZ_TARGETS); do \
	  name=$${t#fuzz_}; mkdir -p $(FUZZ)/corpus/$$name $(FUZZ)/findings/$$name; \
	  echo "== $$t: $(SECONDS) s"; \
	  $(FUZZ)/tests/fuzz/$$t -max_total_time=$(SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ)/findings/$$name/ \
	    $$( [ -f tests/fuzz/dict/$$name.dict ] && echo -dict=tests/fuzz/dict/$$name.dict ) \
	    $(FUZZ)/corpus/$$name tests/fuzz/corpus/$$name tests/fuzz/regressions/$$name || failed="$$failed $$t"; \
	done; \
	if [ -n "$$failed" ]; then echo "make fuzz: findings in$$failed (inputs under $(FUZZ)/findings)"; exit 1; fi

# The score file killed during saves, KILLS times.
stress: build
	cmake --build $(BUILD) -j $(JOBS) --target score_kill_stress
	$(BUILD)/tests/stress/score_kill_stress test $(KILLS)

# Games at Super Hard one after another through the real window for MINUTES minutes.
soak: build
	cmake --build $(BUILD) -j $(JOBS) --target soak
	tests/e2e/with-xvfb.sh $(BUILD)/tests/soak/soak $(MINUTES)

# The real game on real desktop components: mutter and kwin_x11 on Xvfb, weston with native
# Wayland, fcitx5 and IBus with Mozc. Not part of `make test`: it installs its own, larger set
# of packages first. Screenshots and logs go to $(BUILD)/desktops.
desktops: build
	@tools/deps.sh tools/desktop-packages.txt
	cmake --build $(BUILD) -j $(JOBS) --target dreb-game xshot deskprobe
	tests/desktops/run.sh $(BUILD)
