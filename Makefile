# Two entry points: `make run` plays the game, `make test` builds and passes every test.
JOBS  ?= $(shell nproc)
BUILD ?= build
ASAN  ?= build-asan
FUZZ  ?= build-fuzz
WEB   ?= build-web
FUZZ_SECONDS ?= 60

.PHONY: all build asan web fuzz run test bench screens package package-check clean

all: build

build:
	@scripts/deps.sh build
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

asan:
	@scripts/deps.sh test
	@cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANDREL_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)

# The browser version in $(WEB)/play/ (emscripten; its first run builds the libraries into a cache).
web:
	@scripts/web-build.sh $(WEB) $(JOBS)

# Every fuzz target with libFuzzer (clang) for FUZZ_SECONDS each; `make test` replays the corpora.
fuzz:
	@scripts/deps.sh fuzz
	@cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DVANDREL_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ) -j $(JOBS) --target fuzz_targets
	@scripts/fuzz.sh $(FUZZ) $(FUZZ_SECONDS)

# Only what it runs: the game, its web view's helper and the server (the tests come with `make test`).
run:
	@scripts/deps.sh run
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target vandrel vandrel-server $(if $(wildcard frontend/webview),vandrel-webview)
	@scripts/run.sh

# The tree's formatting is checked first (every folder with C++, packaging included): a run
# that would reformat a file fails before the long build.
test:
	@scripts/deps.sh test
	@scripts/format.sh --check
	@$(MAKE) --no-print-directory build asan web
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@cd $(ASAN) && ctest --output-on-failure -j $(JOBS)

bench: build
	@scripts/bench.sh

# The Debian packages (vandrel, vandrel-server, vandrel-data) in $(BUILD)/package/, checked by lintian.
package: build web
	@scripts/deps.sh package
	@rm -f $(BUILD)/package/*.deb
	@cd $(BUILD) && cpack -G DEB
	@lintian --fail-on error,warning $(BUILD)/package/*.deb && echo "lintian: no errors or warnings"

# Installs the server alone and the game alone on clean Debian 12 systems made by debootstrap and
# plays them there (root, a few minutes).
package-check: package
	@packaging/check-clean-bookworm.sh $(BUILD)/package

screens:
	@docs/screens/make_screens.sh

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ) $(WEB)
