# The commands of the README: `make play` and `make test`, and the browser build's `make web` and
# `make play-web`. Each installs what it needs, configures, builds and then does its job.
JOBS ?= $(shell nproc)
PRESET ?= release
PORT ?= 8080
# Emscripten's tools look for Debian's node modules (acorn) there when node is not Debian's own.
export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))

.PHONY: setup setup-web build web web-only play play-web test test-asan soak soak-autoplay bench clean

setup:
	@bash scripts/setup

setup-web:
	@bash scripts/setup --web

build: setup
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)

# The browser build into build/web: the page, its script, its wasm, the levels; then what a
# phone downloads (`make test` builds it without that report: compressing it takes seconds).
web: setup-web
	@$(MAKE) --no-print-directory web-only
	@bash scripts/web-size build/web

web-only:
	emcmake cmake --preset web >/dev/null
	cmake --build --preset web -j $(JOBS)

play: build
	@bash scripts/play build/$(PRESET)

play-web: web
	@node tests/web/serve.mjs build/web $(PORT)

# The whole suite. Setup installs emscripten and Chromium for the browser test; where they can't
# be had, the rest of the suite runs without it (and says so), and the browser version is not
# built for nothing: it is built when the browser test is there to run (tests/CMakeLists.txt).
test:
	@bash scripts/setup --web || echo "test: no browser tools here: the browser test is left out" >&2
	@$(MAKE) --no-print-directory build
	@if command -v em++ >/dev/null && command -v chromium >/dev/null && command -v node >/dev/null && \
	  [ -f tests/web/node_modules/playwright-core/package.json ]; then \
	  $(MAKE) --no-print-directory web-only; fi
	ctest --preset $(PRESET) -j $(JOBS)

test-asan:
	$(MAKE) test PRESET=asan

# 60 000 level loads whose memory must stay flat, and 10 game hours of the bot playing the store
# (a few minutes; not part of `make test`).
soak: build
	ctest --preset soak

# Only the bot's 10 game hours: pools bounded, every place a number, nobody stuck (half a minute).
soak-autoplay: build
	ctest --preset soak -L soak-autoplay

bench: setup
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS)
	@bash scripts/bench build/bench

clean:
	rm -rf build
