# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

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
# make flaky RUNS=N
RUNS ?= 20
# make windows-e2e E2E_RUNS=N, make web-e2e E2E_RUNS=N, make web-touch E2E_RUNS=N
E2E_RUNS ?= 1
# make web ENGINES="firefox", make web-e2e ENGINES=webkit: the browser engines the browser tests run in
ENGINES ?= chromium firefox webkit
# make web-play PORT=N
PORT ?= 8024
# make web-bench BENCH_RUNS=N
BENCH_RUNS ?= 5
FUZZ_TARGETS := fuzz_scorefile fuzz_rules fuzz_answer fuzz_cp932

.PHONY: play test test-plain test-asan deps configure build asan-build bench clean fuzz stress soak flaky package-check desktops windows windows-e2e windows-bench web web-e2e web-page-test web-touch web-play web-bench

play: build
	@mkdir -p $(PLAY)
	@cp -u data/Dreb-HLP.TXT $(PLAY)/
	cd $(PLAY) && ../dreb-game

# The whole suite twice: as built for play, then under AddressSanitizer and UBSan
# (tests labelled xvfb-timed time real play and stay out of the slow sanitized half).
# Both halves run even when the first fails, so one run shows every fault.
test: deps
	@t0=$$(date +%s); $(MAKE) --no-print-directory test-plain DEPS_CHECKED=1; plain=$$?; \
	t1=$$(date +%s); $(MAKE) --no-print-directory test-asan DEPS_CHECKED=1; asan=$$?; \
	t2=$$(date +%s); \
	echo "make test: plain half $$((t1 - t0)) s ($$([ $$plain -eq 0 ] && echo passed || echo FAILED)), asan half $$((t2 - t1)) s ($$([ $$asan -eq 0 ] && echo passed || echo FAILED)), builds included"; \
	[ $$plain -eq 0 ] && [ $$asan -eq 0 ]

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

test-asan: asan-build
	ctest --preset asan -j $(JOBS)

# Once per command: the halves of `make test` run with DEPS_CHECKED set.
deps:
	@$(if $(DEPS_CHECKED),:,tools/deps.sh)

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake --preset default

build: configure
	cmake --build $(BUILD) -j $(JOBS)

asan-build: deps
	@[ -f $(ASAN)/build.ninja ] || cmake --preset asan
	cmake --build $(ASAN) -j $(JOBS)

# A package check killed before its clean-up can leave the machine's /dev and X socket folder
# bound inside its root under $(BUILD): unmounted first, deepest first, so rm never reaches them.
clean:
	@for d in $(BUILD) $(ASAN) $(FUZZ); do \
	  [ -d "$$d" ] || continue; top=$$(realpath "$$d"); \
	  findmnt -rn -o TARGET | awk -v top="$$top" 'index($$0, top "/") == 1' | sort -r | \
	    while read -r m; do umount "$$m" 2>/dev/null || umount -l "$$m"; done; \
	done
	rm -rf --one-file-system $(BUILD) $(ASAN) $(FUZZ)

bench: build
	bash bench/run.sh $(BUILD)

# Each libFuzzer target for SECONDS seconds, from the seed corpus and every kept regression.
# What a run finds is kept in $(FUZZ)/corpus; a crashing input lands in $(FUZZ)/findings.
# A target that stops with a new file there has a finding; one that stops without any did
# not run (a bad flag, a missing folder, a broken build) and is told apart.
# Allocation stacks are kept one frame deep: Debian's Qt has no frame pointers, so deeper
# stacks pick up stray frames, and ASan's store of distinct stacks then grows all run long
# and slows it down. A finding's full stacks come from replaying its input in the asan build.
fuzz: deps
	@[ -f $(FUZZ)/build.ninja ] || cmake --preset fuzz
	cmake --build $(FUZZ) -j $(JOBS) --target $(FUZZ_TARGETS)
	@found=""; broken=""; for t in $(FUZZ_TARGETS); do \
	  name=$${t#fuzz_}; out=$(FUZZ)/findings/$$name; mkdir -p $(FUZZ)/corpus/$$name $$out; \
	  seeds=""; for d in tests/fuzz/corpus/$$name tests/fuzz/regressions/$$name; do [ -d $$d ] && seeds="$$seeds $$d"; done; \
	  before=$$(ls -A $$out | wc -l); \
	  echo "== $$t: $(SECONDS) s"; \
	  ASAN_OPTIONS=malloc_context_size=1$${ASAN_OPTIONS:+:$$ASAN_OPTIONS} \
	  $(FUZZ)/tests/fuzz/$$t -max_total_time=$(SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$$out/ \
	    $$( [ -f tests/fuzz/dict/$$name.dict ] && echo -dict=tests/fuzz/dict/$$name.dict ) \
	    $(FUZZ)/corpus/$$name $$seeds; status=$$?; \
	  if [ $$status -ne 0 ]; then \
	    if [ $$(ls -A $$out | wc -l) -gt $$before ]; then found="$$found $$t"; \
	    else broken="$$broken $$t"; echo "$$t: stopped with status $$status and kept no input: a failure to run, not a finding"; fi; \
	  fi; \
	done; \
	[ -z "$$found" ] || echo "make fuzz: findings in$$found (inputs under $(FUZZ)/findings)"; \
	[ -z "$$broken" ] || echo "make fuzz: failed to run:$$broken"; \
	[ -z "$$found$$broken" ] && echo "make fuzz: no findings"

# The score file killed during saves, KILLS times.
stress: build
	cmake --build $(BUILD) -j $(JOBS) --target score_kill_stress
	$(BUILD)/tests/stress/score_kill_stress test $(KILLS)

# Games at Super Hard one after another through the real window for MINUTES minutes.
soak: build
	cmake --build $(BUILD) -j $(JOBS) --target soak
	tests/e2e/with-xvfb.sh $(BUILD)/tests/soak/soak $(MINUTES)

# Every test that starts the real program (labelled real-program) RUNS times in a row, each
# test stopping at its first failure; prints each test's passes. The output of a failed run
# stays in $(BUILD)/flaky.log.
flaky: build
	@echo "make flaky: each test labelled real-program $(RUNS) times; progress in $(BUILD)/flaky.log"
	@cd $(BUILD) && ctest -L real-program --repeat until-fail:$(RUNS) -j $(JOBS) --timeout 300 \
	    --output-on-failure >flaky.log 2>&1; rc=$$?; \
	tests=$$(ctest -N -L real-program | sed -n 's/^ *Test *#[0-9]*: //p'); \
	[ -n "$$tests" ] || { echo "make flaky: no test labelled real-program"; exit 1; }; \
	for t in $$tests; do \
	  p=$$(grep -cE " Test +#[0-9]+: $$t \.+ +Passed" flaky.log); \
	  f=$$(grep -cE " Test +#[0-9]+: $$t \.+\*\*\*" flaky.log); \
	  echo "$$t: $$p/$(RUNS) passed$$([ $$f -eq 0 ] || echo ', then failed')"; \
	done; \
	[ $$rc -eq 0 ] || { echo "make flaky: a test failed; its output is in $(BUILD)/flaky.log"; exit 1; }

# The .deb installed with apt into a clean Debian 12 root, played as an unprivileged user under
# Xvfb, and purged again (as root; the base root is cached in $(BUILD)/package-check).
package-check: configure
	cmake --build $(BUILD) -j $(JOBS) --target xshot
	tools/package-check.sh $(BUILD)

# The real game on real desktop components: mutter and kwin_x11 on Xvfb, weston with native
# Wayland, fcitx5 and IBus with Mozc. Not part of `make test`: it installs its own, larger set
# of packages first. Screenshots and logs go to $(BUILD)/desktops.
desktops: build
	@tools/deps.sh tools/desktop-packages.txt
	cmake --build $(BUILD) -j $(JOBS) --target dreb-game xshot deskprobe
	tests/desktops/run.sh $(BUILD)

# The game for x86_64 Windows, from Debian's packages alone: Qt built from Debian's source with
# the MinGW-w64 cross compiler (cached under ~/.cache/dreb-game; the first run takes most of an
# hour), the unit suite under Wine, and the game ready to run in $(BUILD)/windows/dreb-game/.
# Not part of `make test` or CI.
windows:
	tools/windows/make-windows.sh $(JOBS)

# After `make windows`: the installer gone through under Wine as a player would, E2E_RUNS times
# in a row, each in a new Wine prefix (make windows runs it once); screenshots in
# $(BUILD)/windows/e2e.
windows-e2e:
	tests/windows/e2e.sh $(BUILD)/windows $(BUILD)/windows-build $(BUILD) $(E2E_RUNS)

# After `make windows`: start-up and memory under Wine against a bare Qt window built the
# same way, and the packages' sizes, in $(BUILD)/windows/figures.md.
windows-bench:
	tools/windows/bench.sh $(BUILD)/windows $(BUILD)/windows-build $(BUILD)

# The game for the browser, from Debian's packages alone: Qt built from Debian's source with
# Debian's emscripten (cached under ~/.cache/dreb-game; the first run takes most of an hour),
# the unit suite under node, the page laid out in $(BUILD)/web/ and played once in each browser
# engine of ENGINES (Debian's chromium, firefox-esr and WebKitGTK's MiniBrowser). Not part of
# `make test` or CI.
web:
	ENGINES="$(ENGINES)" tools/web/make-web.sh $(JOBS)

# After `make web`: the page played E2E_RUNS times in a row in each engine of ENGINES;
# screenshots and each run's console in $(BUILD)/web/e2e/ENGINE.
web-e2e:
	tools/web/e2e.sh $(BUILD)/web $(E2E_RUNS) "$(ENGINES)"

# After `make web`: the page around the game tested E2E_RUNS times in a row in each engine of
# ENGINES (loading, window placement, offline play, updates); screenshots in
# $(BUILD)/web/page-test/ENGINE.
web-page-test:
	tools/web/page-test.sh $(BUILD)/web $(E2E_RUNS) "$(ENGINES)"

# After `make web`: the page played by touch alone in headless Chromium as a tablet and as a
# phone upright and on its side, E2E_RUNS times at each size; screenshots in $(BUILD)/web/touch.
web-touch:
	tools/web/touch.sh $(BUILD)/web $(E2E_RUNS)

# After `make web`: the page served on 127.0.0.1:PORT and opened in the browser.
web-play:
	tools/web/play.sh $(BUILD)/web $(PORT)

# After `make web`: the page against a bare Qt window linked the same way (build/web/floor/) in
# headless Chromium, BENCH_RUNS cold and warm visits each: time to the main window, bytes over
# the network, memory; a table, and the figures in $(BUILD)/web-bench.json.
web-bench:
	bench/web/run.sh $(BUILD)/web $(BENCH_RUNS)
