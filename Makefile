# The two commands of the README: `make play` and `make test`. Each installs what it needs,
# configures, builds and then does its job.
JOBS ?= $(shell nproc)
PRESET ?= release

.PHONY: setup build play test test-asan bench clean

setup:
	@bash scripts/setup

build: setup
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)

play: build
	@bash scripts/play build/$(PRESET)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

test-asan:
	$(MAKE) test PRESET=asan

bench: setup
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS)
	@bash scripts/bench build/bench

clean:
	rm -rf build
