# The two set-up commands: `make play` and `make test`. Both install what is missing first.
BUILD := build
PLAY  := $(BUILD)/play
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test deps configure build bench clean

play: build
	@mkdir -p $(PLAY)
	@[ -f $(PLAY)/Dreb-HLP.TXT ] || cp data/Dreb-HLP.TXT $(PLAY)/
	cd $(PLAY) && ../dreb-game

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

deps:
	@tools/deps.sh

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake --preset default

build: configure
	cmake --build $(BUILD) -j $(JOBS)

clean:
	rm -rf $(BUILD)

bench: build
	bash bench/run.sh $(BUILD)
